#pragma once

namespace ZCore {

// Sections of a settings profile; their texts are keys in stored files.
enum class ESettingsGroups : int {
    General = 0,
    Device = 1,
    Scan = 2,
    Charts = 3,
    Marks = 4,
    Calibration = 5,
    Traces = 6,
    Window = 7,
    Main = 8,
    Connection = 9,
    Log = 10,
};

} // namespace ZCore
