#pragma once

#include "core/common/ITaggable.h"
#include "core/common/TScanPoint.h"

#include <QPointer>
#include <QVector>
#include <complex>

namespace ZData {
namespace Abstract {

class ARangeSliced;

// Collects the slices of one scan channel into the sweep being received and,
// with time averaging on, averages the last complete passes (a ring of
// MAX_WINDOW_SIZE passes of a fixed number of points, allocated once).
class AScanAccumulator : public ZCore::ITaggable {
public:
    static constexpr quint16 MAX_WINDOW_SIZE = 100;

    ~AScanAccumulator() override;

    AScanAccumulator(const AScanAccumulator&) = delete;
    AScanAccumulator& operator=(const AScanAccumulator&) = delete;

    // Stores n points of the slice at sweep positions start..start + n - 1.
    // Positions at or past the capacity of a pass are not stored.
    void addSlice(const QVector<ZData::TScanPoint>& points, quint16 start, quint16 n);
    // The average while it is shown, else the sweep as received.
    const QVector<ZData::TScanPoint>& getResultData() const;

    bool isTimeAvgEnabled() const { return _time_avg_enabled; }
    quint16 getTimeAvgWindowSize() const { return _window_size; }

    void setTimeAvgEnabled(bool enabled);
    // Clamped to 1..MAX_WINDOW_SIZE.
    void setTimeAvgWindowSize(quint16 window_size);
    // While suspended the result is never the average; storing goes on.
    void setSuspended(bool suspended);
    void clearData();
    // The sweep as received, not averaged.
    const QVector<ZData::TScanPoint>& getLatestData() const { return _last_data; }

protected:
    // The range slicer tells when a pass is complete (its point count); a
    // pass holds capacity points.
    AScanAccumulator(const ARangeSliced* scan_range, quint32 capacity);

private:
    void resetPasses();
    void resetAverage();
    void storePass(const QVector<ZData::TScanPoint>& points, quint16 start, quint16 n);
    void averagePoints(quint16 start, quint16 n);
    void recomputeFullWindow();
    void recomputePartialWindow();
    // _avg_data follows _last_data's positions before a whole-sweep recompute.
    void alignAverageLength();
    // Makes room for positions up to end; new positions get their sweep
    // frequencies (the slice stored next overwrites its own).
    void growTo(QVector<ZData::TScanPoint>& data, int end) const;

    QPointer<const ARangeSliced> _scan_range;
    const int _capacity;
    quint16 _window_size = 1;
    bool _time_avg_enabled = false;
    bool _suspended = false;
    quint16 _current_pass = 0;
    quint16 _next_pass = 1;
    quint16 _pass_count = 0;
    quint16 _filled_points = 0;
    QVector<QVector<std::complex<float>>> _passes;
    QVector<ZData::TScanPoint> _last_data;
    QVector<ZData::TScanPoint> _avg_data;
};

} // namespace Abstract
} // namespace ZData
