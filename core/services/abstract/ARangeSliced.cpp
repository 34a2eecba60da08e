#include "ARangeSliced.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace ZData {
namespace Abstract {

namespace {

using ZCore::TFrequency;

constexpr double MIN_STEP_HZ = 0.001;

double clamp(double x, double lo, double hi)
{
    if (x < lo)
        return lo;
    if (x > hi)
        return hi;
    return x;
}

// hi - lo, taken through megahertz like every span the pages edit.
TFrequency spanBetween(const TFrequency& lo, const TFrequency& hi)
{
    return TFrequency(TFrequency(hi.hz() - lo.hz()).mhz(), TFrequency::MHz);
}

} // namespace

ARangeSliced::ARangeSliced(quint64 min_mhz, quint64 max_mhz, quint32 max_points, const QString& tag,
                           QObject* parent)
    : QObject(parent)
    , _tag(tag)
    , _max_points(max_points)
    , _min_freq(double(min_mhz), TFrequency::MHz)
    , _max_freq(double(max_mhz), TFrequency::MHz)
    , _start(0.0)
    , _stop(0.0)
    , _center(0.0)
    , _span(0.0)
    , _max_span(spanBetween(_min_freq, _max_freq))
    , _step(0.0)
{
}

ARangeSliced::~ARangeSliced() {}

void ARangeSliced::getFrequencyLimits(TFrequency& lo, TFrequency& hi) const
{
    lo = _min_freq;
    hi = _max_freq;
}

void ARangeSliced::getSpanLimits(TFrequency& lo, TFrequency& hi) const
{
    lo = TFrequency::zero();
    hi = _max_span;
}

bool ARangeSliced::isZeroSpan() const
{
    // Compared as a double: spans of gigahertz do not fit a 32-bit integer.
    return std::trunc(_span.hz()) == 0.0;
}

void ARangeSliced::getFrequencies(QVector<quint64>& frequencies) const
{
    frequencies.clear();
    frequencies.resize(static_cast<int>(_points));
    for (int i = 0; i < frequencies.size(); ++i) {
        const double hz = std::min(_stop.hz(), _start.hz() + i * _step.hz());
        frequencies[i] = TFrequency::toWholeHz(hz);
    }
}

void ARangeSliced::setFrequencyLimits(const TFrequency& lo, const TFrequency& hi)
{
    _min_freq = lo;
    _max_freq = hi;
    _max_span = spanBetween(lo, hi);
}

void ARangeSliced::setStart(const TFrequency& frequency, bool notify)
{
    const double min_hz = _min_freq.hz();
    const double max_hz = _max_freq.hz();
    const double start = clamp(frequency.hz(), min_hz, max_hz);
    double stop = _stop.hz();
    double span = _span.hz();
    if (start <= stop) {
        span = std::min(stop - start, _max_span.hz());
    } else {
        // Above the stop: keep the span and move the range up.
        if (start + span > max_hz)
            span = max_hz - start;
    }
    stop = start + span;
    _start = TFrequency(start);
    _stop = TFrequency(stop);
    _span = TFrequency(span);
    _center = TFrequency(start + span / 2);
    updateStep(notify);
    if (notify)
        emit signalRangeChanged();
}

void ARangeSliced::setStop(const TFrequency& frequency, bool notify)
{
    const double min_hz = _min_freq.hz();
    const double max_hz = _max_freq.hz();
    const double stop = clamp(frequency.hz(), min_hz, max_hz);
    double start = _start.hz();
    double span = _span.hz();
    if (stop > start) {
        span = stop - start;
    } else {
        // At or below the start: keep the span and move the range down.
        if (stop - span < min_hz || stop - span > max_hz)
            span = stop - min_hz;
        start = stop - span;
    }
    _start = TFrequency(start);
    _stop = TFrequency(stop);
    _span = TFrequency(span);
    _center = TFrequency(stop - span / 2);
    updateStep(notify);
    if (notify)
        emit signalRangeChanged();
}

void ARangeSliced::setCenter(const TFrequency& frequency, bool notify)
{
    const double min_hz = _min_freq.hz();
    const double max_hz = _max_freq.hz();
    const double center = clamp(frequency.hz(), min_hz, max_hz);
    const double half = _span.hz() / 2;
    double start = center - half;
    double stop = _stop.hz();
    double span = _span.hz();
    bool keep_span = false;
    double d = 0.0;
    if (min_hz <= start && start <= max_hz) {
        stop = center + half;
        if (stop <= max_hz)
            keep_span = true;
        else
            d = max_hz - center;
    } else {
        d = center - min_hz;
    }
    if (!keep_span) {
        // The span shrinks so that the center stays.
        span = 2 * d;
        start = center - d;
        stop = center + d;
    }
    _center = TFrequency(center);
    _start = TFrequency(start);
    _stop = TFrequency(stop);
    _span = TFrequency(span);
    updateStep(notify);
    if (notify)
        emit signalRangeChanged();
}

void ARangeSliced::setSpan(const TFrequency& span_value, bool notify)
{
    const double min_hz = _min_freq.hz();
    const double max_hz = _max_freq.hz();
    const double span = clamp(span_value.hz(), 0.0, _max_span.hz());
    const double half = span / 2;
    double center = _center.hz();
    double start = center - half;
    double stop = _stop.hz();
    bool keep_center = false;
    if (min_hz <= start && start <= max_hz) {
        stop = center + half;
        if (stop <= max_hz)
            keep_center = true;
        else
            center = max_hz - half;
    } else {
        center = min_hz + half;
    }
    if (!keep_center) {
        // The center moves so that the span stays.
        start = center - half;
        stop = center + half;
    }
    _span = TFrequency(span);
    _center = TFrequency(center);
    _start = TFrequency(start);
    _stop = TFrequency(stop);
    updateStep(notify);
    if (notify)
        emit signalRangeChanged();
}

void ARangeSliced::setPoints(quint32 points, bool notify)
{
    // Counts come from profiles and pages; the accumulators hold at most
    // the family's largest count per sweep.
    _points = std::min(std::max(points, quint32(2)), _max_points);
    updateSlicesCount();
    updateStep(notify);
    if (notify)
        emit signalRangeChanged();
}

void ARangeSliced::reapplyStartStop(bool notify)
{
    setStart(_start, false);
    setStop(_stop, notify);
}

void ARangeSliced::setSliceLength(quint16 length)
{
    // A slice of no point would never advance.
    _slice_length = std::max<quint16>(length, 1);
    updateSlicesCount();
}

void ARangeSliced::updateStep(bool notify)
{
    // Before the first setPoints there is no interval: the step falls to
    // its minimum.
    const double intervals = _points > 1 ? double(_points - 1) : 0.0;
    const double step = intervals > 0.0 ? _span.hz() / intervals : 0.0;
    _step = TFrequency(std::max(step, MIN_STEP_HZ));
    if (notify) {
        emit signalUpdated();
        _cursor = 0;
        _last_slice_start = 0;
        _is_range_data_ready = false;
        _is_reached_end = false;
    }
}

void ARangeSliced::rewind(bool full)
{
    emit signalUpdated();
    _cursor = 0;
    if (full) {
        _is_range_data_ready = false;
        _is_reached_end = false;
        _last_slice_start = 0;
    }
}

quint32 ARangeSliced::advanceSlice()
{
    // A quiet change of the point count can leave the cursor past the end;
    // the sweep then starts again rather than slicing beyond it.
    if (_cursor >= _points)
        _cursor = 0;
    _last_slice_start = _cursor;
    quint32 end = _cursor + _slice_length;
    if (end < _points) {
        _cursor = end;
    } else {
        end = _points;
        _cursor = 0;
        _is_reached_end = true;
        emit signalReachedEnd();
    }
    const quint32 n = std::min<quint32>(_slice_length, end - _last_slice_start);
    return std::max<quint32>(n, 1);
}

QVector<quint64> ARangeSliced::nextSlice()
{
    _last_slice.resize(static_cast<int>(advanceSlice()));
    const double step = _step.hz();
    const double first = _start.hz() + _last_slice_start * step;
    for (int k = 0; k < _last_slice.size(); ++k)
        _last_slice[k] = TFrequency::toWholeHz(std::min(_stop.hz(), first + k * step));
    return _last_slice;
}

void ARangeSliced::revertToLastPoint()
{
    qWarning().noquote() << _tag
                         << QStringLiteral(">> reverting from point index: %1 to last point index: %2")
                                .arg(_cursor)
                                .arg(_last_slice_start);
    _cursor = _last_slice_start;
    _last_slice.clear();
    _is_reached_end = false;
}

void ARangeSliced::updateSlicesCount()
{
    const float slices = std::ceil(static_cast<float>(_points) / static_cast<float>(_slice_length));
    _slices_count = static_cast<quint16>(slices);
}

} // namespace Abstract
} // namespace ZData
