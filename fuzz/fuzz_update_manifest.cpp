// Feeds arbitrary text to the update manifest reader as the updater reads a
// downloaded manifest: loaded from raw text, then the entry of each channel.
//
// Properties:
// - reading never crashes or hangs, whatever the document's shape;
// - the manifest document is not changed by reading a channel;
// - an entry is offered only with a version of three decimal numbers, an
//   absolute http(s) installer URL and a 64-digit lower-case SHA-256;
// - a version that failed to parse is never newer than any running one.

#include "FuzzSupport.h"
#include "app/updater/TUpdateInfo.h"
#include "core/managers/stm/ZSettings.h"

#include <QUrl>

#include <string>

using ZApp::Updater::EUpdateChannel;
using ZApp::Updater::TUpdateInfo;

namespace {

std::string dump(const ZCore::ZSettings& doc)
{
    YAML::Emitter out;
    out << doc.snapshot();
    return out.good() ? std::string(out.c_str()) : std::string();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::sandboxHome();
    FuzzSupport::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), int(size));
    ZCore::ZSettings manifest;
    manifest.loadFromRaw(QString::fromUtf8(raw).toStdString());
    const std::string before = dump(manifest);

    const ZCore::TVersion running(2, 11, 10);
    for (const EUpdateChannel channel : {EUpdateChannel::DEV, EUpdateChannel::RELEASE}) {
        const TUpdateInfo info = TUpdateInfo::fromManifest(manifest, channel);
        FUZZ_CHECK(dump(manifest) == before);
        if (!info.version_valid) {
            FUZZ_CHECK(!info.isNewerThan(running));
            FUZZ_CHECK(!info.isNewerThan(ZCore::TVersion(0, 0, 0)));
        }
        if (info.isNewerThan(running))
            FUZZ_CHECK(info.isUsable());
        if (info.isUsable()) {
            FUZZ_CHECK(info.version_valid && !info.version.isFailed());
            FUZZ_CHECK(TUpdateInfo::isSha256Hex(info.hash) && info.hash == info.hash.toLower());
            const QUrl url(info.url);
            FUZZ_CHECK(url.isValid() && !url.host().isEmpty());
            FUZZ_CHECK(url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
        }
    }
    return 0;
}
