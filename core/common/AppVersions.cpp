/*
 * Hands out the version constants as references to function-local statics, which the language
 * initialises once even when threads race.
 */
#include "AppVersions.h"

namespace ZCore {
namespace AppVersions {

// Parsed once, on first use, from the same texts the profiles hold.

const TVersion& appVersion()
{
    static const TVersion the_version(QStringLiteral("2.11.10"));
    return the_version;
}

QString qtBuildVersionText()
{
    // These macros are fixed at compile time, so a different Qt library loaded at run time doesn't
    // change the text.
    return QStringLiteral("%1.%2.%3").arg(QT_VERSION_MAJOR).arg(QT_VERSION_MINOR).arg(QT_VERSION_PATCH);
}

const TVersion& v2_6_208()
{
    static const TVersion the_version(QStringLiteral("2.6.208"));
    return the_version;
}

const TVersion& v2_7_293()
{
    static const TVersion the_version(QStringLiteral("2.7.293"));
    return the_version;
}

const TVersion& v2_8_209()
{
    static const TVersion the_version(QStringLiteral("2.8.209"));
    return the_version;
}

const TVersion& v2_9_82()
{
    static const TVersion the_version(QStringLiteral("2.9.82"));
    return the_version;
}

const TVersion& latest()
{
    // Braces are needed: the_version(QString()) would declare a function.
    static const TVersion the_version{QString()};
    return the_version;
}

} // namespace AppVersions
} // namespace ZCore
