#pragma once

#include <QString>
#include <QtGlobal>

namespace ZData {
namespace WBQ {
namespace CAL {

// The frequency grid of one calibration channel: grid point k lies at
// start + k * step. Also the grid record of the one-port calibration.
class WBQCalibRange {
public:
    // Points above the calibration capacity are refused (the record is
    // cleared): such a grid cannot match the arrays it describes. The step is
    // 0 for fewer than 2 points or a stop below the start.
    void setRange(quint64 start_hz, quint64 stop_hz, quint16 points_count);

    // Match against a scan range (start and stop in hertz, truncated to
    // whole hertz): 1 same grid, 2 inside or same limits with another point
    // count, 3 reaching outside. Nothing happens for an empty record.
    void updateMatchState(double scan_start_hz, double scan_stop_hz, quint32 scan_points);
    // The same for a range slicer (getStart, getStop returning a frequency
    // with hz(), getPoints); nothing when none is given.
    template <typename TRangeSliced>
    void updateMatchState(const TRangeSliced* scan_range)
    {
        if (scan_range == nullptr)
            return;
        updateMatchState(scan_range->getStart().hz(), scan_range->getStop().hz(), scan_range->getPoints());
    }

    quint64 getStart() const { return start; }
    quint64 getStop() const { return stop; }
    quint64 getStep() const { return step; }
    quint16 getPoints() const { return points; }
    quint8 getMatchState() const { return match; }
    quint16 getReceived() const { return received; }
    void setReceived(quint16 count) { received = count; }

    bool isComplete() const { return received >= points; }
    bool isEmpty() const { return points == 0; }
    // Start, stop, step and points to 0; the match state stays.
    void clear();
    void resetReceived() { received = 0; }

    // "start: %1, stop: %2, points: %3"
    QString toString() const;

private:
    quint64 start = 0;
    quint64 stop = 0;
    quint64 step = 0;
    quint16 points = 0;
    quint8 match = 0;
    quint16 received = 0;
};

} // namespace CAL
} // namespace WBQ
} // namespace ZData
