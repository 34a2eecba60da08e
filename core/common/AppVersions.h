#pragma once

#include "core/common/TVersion.h"

#include <QString>

namespace ZCore {
namespace AppVersions {

// The running program version; what a saved profile's app_ver holds.
const TVersion& appVersion();

// The Qt version the program was built against, "major.minor.patch"; what
// the start-up banner and the bug report show.
QString qtBuildVersionText();

// Program versions at which the settings profiles changed shape.
const TVersion& v2_6_208();
const TVersion& v2_7_293();
const TVersion& v2_8_209();
const TVersion& v2_9_82();

// Parsed from the empty text, so it is the failed version, above every real
// one. A settings transform aimed at it leads to the running version.
const TVersion& latest();

} // namespace AppVersions
} // namespace ZCore
