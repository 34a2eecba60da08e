#pragma once

#include <QLatin1String>

// File extensions and small format texts shared by several subsystems.
// constexpr so that they are usable from other static initialisers.
namespace ZCore {
namespace Constants {

// File extensions (without the dot).
inline constexpr QLatin1String EXT_CALIB{"cbinx"};     // calibration file, written and read
inline constexpr QLatin1String EXT_CALIB_OLD{"cbin"};  // older calibration file, read only
inline constexpr QLatin1String EXT_YAML{"yaml"};       // calibration kits, settings profiles
inline constexpr QLatin1String EXT_TRACE_S1P{"s1p"};   // one-port trace
inline constexpr QLatin1String EXT_TRACE_S2P{"s2p"};   // two-port trace
inline constexpr QLatin1String EXT_TRACE_S21P{"s21p"}; // transmission trace

// Format texts for QString::arg.
inline constexpr QLatin1String FMT_DIR_NAME_EXT{"%1/%2.%3"};    // directory, base name, extension
inline constexpr QLatin1String FMT_DIR_NAME{"%1/%2"};           // directory, name
inline constexpr QLatin1String FMT_DIR_SUBDIR_NAME{"%1/%2/%3"}; // directory, sub-directory, name
inline constexpr QLatin1String FMT_DIALOG_LOG{"[ %1 ] %2"};     // message-box title, then text or result
inline constexpr QLatin1String FMT_TEXT_BRACKETS{"%1 (%2)"};    // text, then a second text in brackets
inline constexpr QLatin1String FMT_DOT_JOINED{"%1.%2"};         // two parts joined by a dot

} // namespace Constants
} // namespace ZCore
