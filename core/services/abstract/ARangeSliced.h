#pragma once

#include "core/common/TFrequency.h"

#include <QObject>
#include <QVector>

namespace ZData {
namespace Abstract {

// Sweep range of a data scan within the instrument's frequency limits, cut
// into slices that fit one scan request. The families give the limits, the
// largest point count and the slice length.
class ARangeSliced : public QObject {
    Q_OBJECT
public:
    ~ARangeSliced() override;

    ZCore::TFrequency getStart() const { return _start; }
    ZCore::TFrequency getStop() const { return _stop; }
    ZCore::TFrequency getCenter() const { return _center; }
    ZCore::TFrequency getSpan() const { return _span; }
    ZCore::TFrequency getStep() const { return _step; }
    quint32 getPoints() const { return _points; }
    quint16 getSlicesCount() const { return _slices_count; }
    quint32 getLastSliceStart() const { return _last_slice_start; }
    const QVector<quint64>& getLastSlice() const { return _last_slice; }
    bool isReachedEnd() const { return _is_reached_end; }
    bool isRangeDataReady() const { return _is_range_data_ready; }

    void getFrequencyLimits(ZCore::TFrequency& lo, ZCore::TFrequency& hi) const;
    void getSpanLimits(ZCore::TFrequency& lo, ZCore::TFrequency& hi) const;
    // A span below 1 Hz.
    bool isZeroSpan() const;
    // Every frequency of the sweep, in hertz.
    void getFrequencies(QVector<quint64>& frequencies) const;

    // Stores new limits; reapplyStartStop pulls the range into them.
    void setFrequencyLimits(const ZCore::TFrequency& lo, const ZCore::TFrequency& hi);
    void setStart(const ZCore::TFrequency& frequency, bool notify);
    void setStop(const ZCore::TFrequency& frequency, bool notify);
    void setCenter(const ZCore::TFrequency& frequency, bool notify);
    void setSpan(const ZCore::TFrequency& span, bool notify);
    // Clamped to 2..the family's largest point count.
    void setPoints(quint32 points, bool notify);
    void reapplyStartStop(bool notify);

    quint16 getSliceLength() const { return _slice_length; }
    // Recomputes the step; with notify, announces a new range and restarts
    // the slicing at point 0.
    void updateStep(bool notify);
    void rewind(bool full);
    // Frequencies of the next slice (see advanceSlice).
    QVector<quint64> nextSlice();
    // The next slice is the last one handed out again (its reply was lost).
    void revertToLastPoint();
    void setRangeDataReady(bool ready) { _is_range_data_ready = ready; }

signals:
    void signalUpdated();
    void signalRangeChanged();
    void signalReachedEnd();

protected:
    // Limits in megahertz; log lines go out under the tag.
    ARangeSliced(quint64 min_mhz, quint64 max_mhz, quint32 max_points, const QString& tag, QObject* parent);
    void setSliceLength(quint16 length);
    // Moves the cursor over the next slice and returns its point count (at
    // least 1); the slice starts at getLastSliceStart(). The last slice of
    // the sweep wraps the cursor to point 0 and emits signalReachedEnd.
    quint32 advanceSlice();

private:
    void updateSlicesCount();

    const QString _tag;
    const quint32 _max_points;
    quint16 _slice_length = 65535;
    ZCore::TFrequency _min_freq;
    ZCore::TFrequency _max_freq;
    ZCore::TFrequency _start;
    ZCore::TFrequency _stop;
    ZCore::TFrequency _center;
    ZCore::TFrequency _span;
    ZCore::TFrequency _max_span;
    quint32 _points = 0;
    ZCore::TFrequency _step;
    quint32 _cursor = 0;
    quint32 _last_slice_start = 0;
    quint16 _slices_count = 0;
    QVector<quint64> _last_slice;
    bool _is_range_data_ready = false;
    bool _is_reached_end = false;
};

} // namespace Abstract
} // namespace ZData
