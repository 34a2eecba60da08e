#pragma once

#include <QtGlobal>

namespace ZCore {
class ZSettings;
}

namespace ZData {
namespace WBQ {

class SWBQDataScan;

namespace DS {

// The data scan's section of the profile: its keys, their defaults and the
// types they are stored as.
class WBQDataScanSettings {
public:
    struct TValues {
        double start_hz = 1e9;
        double stop_hz = 3e9;
        quint32 points = 1000;
        qint32 el_delay_ps = 0;
        bool el_delay_enabled = false;
        double cw_hz = 123000000.0;
        quint16 window_size = 1;
        bool time_avg_enabled = false;
        quint16 ref_resist = 50;
        bool ref_resist_enabled = false;
    };

    // What the scan holds now; the range values only while it has a range.
    static TValues valuesOf(const SWBQDataScan& scan);
    // Writes the section; without with_range the stored sweep range stays.
    static void write(ZCore::ZSettings& settings, const TValues& values, bool with_range = true);
    // Reads the section, defaults for what is missing; the point count is
    // held to 2..max_points, as the sweep arrays hold no more.
    static TValues read(ZCore::ZSettings& settings, quint32 max_points);
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
