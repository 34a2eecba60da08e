#pragma once

#include "core/common/TFrequency.h"

#include <QObject>
#include <QVector>

namespace ZData {
namespace WBQ {
namespace DS {

// Sweep range of the WBQ data scan within the instrument's frequency limits.
// This holds the range and its point frequencies; cutting the sweep into
// request slices belongs here as well.
class WBQRangeSliced : public QObject {
    Q_OBJECT
public:
    WBQRangeSliced();
    ~WBQRangeSliced() override;

    ZCore::TFrequency getStart() const;
    ZCore::TFrequency getStop() const;
    ZCore::TFrequency getCenter() const;
    ZCore::TFrequency getSpan() const;
    ZCore::TFrequency getStep() const;
    quint32 getPoints() const;
    // Point i is min(stop, start + i × step) in whole hertz.
    void getFrequencies(QVector<quint64>& out) const;

    void setStart(ZCore::TFrequency f, bool notify);
    void setStop(ZCore::TFrequency f, bool notify);
    // At least 2 points.
    void setPoints(quint32 points, bool notify);
    void updateStep(bool notify);

signals:
    void signalUpdated();
    void signalRangeChanged();
    void signalReachedEnd();

private:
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
    bool _is_range_data_ready = false;
    bool _is_reached_end = false;
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
