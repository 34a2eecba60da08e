#pragma once

#include "core/common/EUpdateChannel.h"
#include "core/common/TVersion.h"

#include <QByteArray>
#include <QString>

namespace ZCore {
class ZSettings;
}

namespace ZApp {
namespace Updater {

// One channel entry of the update manifest.
struct TUpdateInfo {
    QString title;
    QString desc;
    ZCore::TVersion version = ZCore::TVersion::failed();
    QString url;
    QByteArray hash;
    // The version text was exactly three decimal numbers.
    bool version_valid = false;

    // Reads the entry at the settings' current group (the channel node):
    // title and desc, then windows / x64 / version, url and hash; the
    // settings are back at their root afterwards. Missing or non-scalar
    // values read as empty.
    static TUpdateInfo parse(ZCore::ZSettings& settings);
    // The entry of the channel's node in the manifest (an empty entry when
    // the node is missing or no mapping); the manifest is not changed.
    static TUpdateInfo fromManifest(const ZCore::ZSettings& manifest, EUpdateChannel channel);

    // "1.2.3": three decimal numbers, nothing else.
    static bool isVersionText(const QString& text);
    // 64 lower-case hexadecimal digits.
    static bool isSha256Hex(const QByteArray& hash);

    // Worth offering: a version that parsed, an http(s) installer URL and a
    // well-formed digest to check the download against.
    bool isUsable() const;
    // Usable and above the running version; a version that failed to parse
    // is never newer.
    bool isNewerThan(const ZCore::TVersion& running) const;
};

} // namespace Updater
} // namespace ZApp
