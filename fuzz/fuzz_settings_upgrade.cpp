// Feeds arbitrary profiles to the settings upgrade chains, as the profile
// manager hands an older "current" profile to the upgrader of the active
// device class. The first byte picks the upgrader (default, WBQ, JNX, KHM,
// by its value modulo 4) and, in its next bit, the target version (the
// running one, or the version the profile names); the rest is the profile.
//
// Property: an upgrade that succeeds leaves the profile at the target
// version. (Writing the upgraded profile is the settings documents' round
// trip, fuzzed by fuzz_settings.)

#include "FuzzSupport.h"
#include "core/common/AppVersions.h"
#include "core/common/TVersion.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/JNX/su/SJNXSettingsUpgrader.h"
#include "core/services/WBQ/su/SWBQSettingsUpgrader.h"
#include "core/services/abstract/su/SDefSettingsUpgrader.h"
#include "core/services/khm/su/SKHMSettingsUpgrader.h"

using ZCore::TVersion;
using ZCore::ZSettings;
using ZCore::Abstract::ASSettingsUpgrader;

namespace {

ASSettingsUpgrader* upgraderOf(int pick)
{
    switch (pick) {
    case 1:
        return ZCore::WBQ::SWBQSettingsUpgrader::instance();
    case 2:
        return ZCore::JNX::SJNXSettingsUpgrader::instance();
    case 3:
        return ZCore::KHM::SKHMSettingsUpgrader::instance();
    default:
        return ZCore::Default::SDefSettingsUpgrader::instance();
    }
}

QString appVersionText(ZSettings& doc)
{
    doc.endAllGroups();
    doc.beginGroup(QStringLiteral("General"));
    const YAML::Node node = doc.value(QStringLiteral("app_ver"));
    doc.endGroup();
    return node.IsScalar() ? QString::fromStdString(node.Scalar()) : QString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::sandboxHome();
    FuzzSupport::startApplication(argc, argv);
    for (int pick = 0; pick < 4; ++pick)
        upgraderOf(pick)->loadResources();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::Input in(data, size);
    const quint8 op = in.byte();
    const QByteArray text = in.rest();

    ZSettings doc;
    if (!doc.loadFromRaw(text.toStdString()))
        return 0;
    const TVersion target = (op & 0x4) ? TVersion(appVersionText(doc)) : ZCore::AppVersions::appVersion();

    ASSettingsUpgrader* upgrader = upgraderOf(op & 0x3);
    if (!upgrader->upgrade(&doc, target))
        return 0;

    FUZZ_CHECK(TVersion(appVersionText(doc)) == target);
    // The profile manager checks the module next.
    doc.beginGroup(QStringLiteral("General"));
    (void)doc.value<QString>(QStringLiteral("app_module"), QString());
    doc.endAllGroups();
    return 0;
}
