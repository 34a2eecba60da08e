#pragma once

#include <QLatin1String>

// File extensions and small format texts shared by several subsystems.
// constexpr so that they are usable from other static initialisers.
namespace ZCore {
namespace Constants {

// QLatin1String(const char*) measures with strlen, which only GCC folds at
// compile time; taking the size from the literal keeps these constant
// expressions under clang too.
template <int N>
constexpr QLatin1String latin1(const char (&text)[N])
{
    return QLatin1String(text, N - 1);
}

// File extensions (without the dot).
inline constexpr QLatin1String EXT_CALIB = latin1("cbinx");     // calibration file, written and read
inline constexpr QLatin1String EXT_CALIB_OLD = latin1("cbin");  // older calibration file, read only
inline constexpr QLatin1String EXT_YAML = latin1("yaml");       // calibration kits, settings profiles
inline constexpr QLatin1String EXT_TRACE_S1P = latin1("s1p");   // one-port trace
inline constexpr QLatin1String EXT_TRACE_S2P = latin1("s2p");   // two-port trace
inline constexpr QLatin1String EXT_TRACE_S21P = latin1("s21p"); // transmission trace

// Format texts for QString::arg.
inline constexpr QLatin1String FMT_DIR_NAME_EXT = latin1("%1/%2.%3");    // directory, base name, extension
inline constexpr QLatin1String FMT_DIR_NAME = latin1("%1/%2");           // directory, name
inline constexpr QLatin1String FMT_DIR_SUBDIR_NAME = latin1("%1/%2/%3"); // directory, sub-directory, name
inline constexpr QLatin1String FMT_DIALOG_LOG = latin1("[ %1 ] %2");     // message-box title, then text or result
inline constexpr QLatin1String FMT_TEXT_BRACKETS = latin1("%1 (%2)");    // text, then a second text in brackets
inline constexpr QLatin1String FMT_DOT_JOINED = latin1("%1.%2");         // two parts joined by a dot

} // namespace Constants
} // namespace ZCore
