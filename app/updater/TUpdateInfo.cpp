#include "TUpdateInfo.h"

#include "core/common/EnumPrinter.h"
#include "core/managers/stm/ZSettings.h"

#include <QRegularExpression>
#include <QUrl>

namespace ZApp {
namespace Updater {

namespace {

// At most nine digits a part, so every part fits the version's fields.
// Anchored to the whole text: "$" alone would also match before a final
// line feed.
const QRegularExpression& versionPattern()
{
    static const QRegularExpression the_pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,9}\\.[0-9]{1,9}\\.[0-9]{1,9}")));
    return the_pattern;
}

constexpr int SHA256_HEX_SIZE = 64;

} // namespace

TUpdateInfo TUpdateInfo::parse(ZCore::ZSettings& settings)
{
    TUpdateInfo info;
    info.title = settings.value<QString>(QStringLiteral("title"), QString());
    info.desc = settings.value<QString>(QStringLiteral("desc"), QString());
    QString version_text;
    // Entered only when they are mappings: a group that cannot be entered
    // would leave the reads one level up, on the channel's own keys.
    if (settings.value(QStringLiteral("windows")).IsMap()) {
        settings.beginGroup(QStringLiteral("windows"));
        if (settings.value(QStringLiteral("x64")).IsMap()) {
            settings.beginGroup(QStringLiteral("x64"));
            version_text = settings.value<QString>(QStringLiteral("version"), QString());
            info.url = settings.value<QString>(QStringLiteral("url"), QString());
            info.hash = settings.value<QString>(QStringLiteral("hash"), QString()).toLocal8Bit();
        }
    }
    settings.endAllGroups();

    info.version_valid = isVersionText(version_text);
    info.version = info.version_valid ? ZCore::TVersion(version_text) : ZCore::TVersion::failed();
    return info;
}

TUpdateInfo TUpdateInfo::fromManifest(const ZCore::ZSettings& manifest, EUpdateChannel channel)
{
    ZCore::ZSettings channel_data;
    manifest.cloneInto(channel_data);
    channel_data.beginGroup(ZCore::EnumPrinter<EUpdateChannel>::toString(channel));
    // A channel node that cannot be entered holds no entry.
    if (!channel_data.snapshot().IsMap())
        return TUpdateInfo();
    return parse(channel_data);
}

bool TUpdateInfo::isVersionText(const QString& text)
{
    return versionPattern().match(text).hasMatch();
}

bool TUpdateInfo::isSha256Hex(const QByteArray& hash)
{
    if (hash.size() != SHA256_HEX_SIZE)
        return false;
    for (const char c : hash) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

bool TUpdateInfo::isUsable() const
{
    const QUrl installer_url(url, QUrl::StrictMode);
    const QString scheme = installer_url.scheme();
    return version_valid && isSha256Hex(hash) && installer_url.isValid() && !installer_url.host().isEmpty()
           && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

bool TUpdateInfo::isNewerThan(const ZCore::TVersion& running) const
{
    return isUsable() && version > running;
}

} // namespace Updater
} // namespace ZApp
