#include "WBQRangeSliced.h"

#include <cmath>

namespace ZData {
namespace WBQ {
namespace DS {

namespace {

constexpr double kMinFreqHz = 1.0 * 1000000.0;
constexpr double kMaxFreqHz = 8800.0 * 1000000.0;

double clampHz(double x, double lo, double hi)
{
    return x < lo ? lo : (x > hi ? hi : x);
}

} // namespace

WBQRangeSliced::WBQRangeSliced()
    : _min_freq(kMinFreqHz)
    , _max_freq(kMaxFreqHz)
    , _start(0.0)
    , _stop(0.0)
    , _center(0.0)
    , _span(0.0)
    , _max_span(std::floor((kMaxFreqHz - kMinFreqHz) / 1000000.0) * 1000000.0)
    , _step(0.0)
{
}

WBQRangeSliced::~WBQRangeSliced() {}

ZCore::TFrequency WBQRangeSliced::getStart() const
{
    return _start;
}

ZCore::TFrequency WBQRangeSliced::getStop() const
{
    return _stop;
}

ZCore::TFrequency WBQRangeSliced::getCenter() const
{
    return _center;
}

ZCore::TFrequency WBQRangeSliced::getSpan() const
{
    return _span;
}

ZCore::TFrequency WBQRangeSliced::getStep() const
{
    return _step;
}

quint32 WBQRangeSliced::getPoints() const
{
    return _points;
}

void WBQRangeSliced::getFrequencies(QVector<quint64>& out) const
{
    out.clear();
    out.resize(static_cast<int>(_points));
    for (int i = 0; i < out.size(); ++i) {
        const double f = qMin(_stop.hz(), _start.hz() + i * _step.hz());
        out[i] = f > 0.0 ? static_cast<quint64>(f) : 0;
    }
}

void WBQRangeSliced::setStart(ZCore::TFrequency f, bool notify)
{
    double start = clampHz(f.hz(), _min_freq.hz(), _max_freq.hz());
    double span = _span.hz();
    if (start <= _stop.hz()) {
        span = qMin(_stop.hz() - start, _max_span.hz());
    } else if (start + span > _max_freq.hz()) {
        span = _max_freq.hz() - start;
    }
    _start = ZCore::TFrequency(start);
    _span = ZCore::TFrequency(span);
    _stop = ZCore::TFrequency(start + span);
    _center = ZCore::TFrequency(start + span / 2.0);
    updateStep(notify);
    if (notify)
        emit signalRangeChanged();
}

void WBQRangeSliced::setStop(ZCore::TFrequency f, bool notify)
{
    const double stop = clampHz(f.hz(), _min_freq.hz(), _max_freq.hz());
    double span = _span.hz();
    double start = _start.hz();
    if (stop > start) {
        span = stop - start;
    } else {
        if (stop - span < _min_freq.hz() || stop - span > _max_freq.hz())
            span = stop - _min_freq.hz();
        start = stop - span;
    }
    _stop = ZCore::TFrequency(stop);
    _start = ZCore::TFrequency(start);
    _span = ZCore::TFrequency(span);
    _center = ZCore::TFrequency(stop - span / 2.0);
    updateStep(notify);
    if (notify)
        emit signalRangeChanged();
}

void WBQRangeSliced::setPoints(quint32 points, bool notify)
{
    _points = points > 2 ? points : 2;
    _slices_count = static_cast<quint16>(
        std::ceil(static_cast<float>(_points) / static_cast<float>(_slice_length)));
    updateStep(notify);
    if (notify)
        emit signalRangeChanged();
}

void WBQRangeSliced::updateStep(bool notify)
{
    const quint32 divisor = _points - 1; // wraps to the largest value with no points
    _step = ZCore::TFrequency(qMax(_span.hz() / static_cast<double>(divisor), 0.001));
    if (notify) {
        emit signalUpdated();
        _cursor = 0;
        _last_slice_start = 0;
        _is_range_data_ready = false;
        _is_reached_end = false;
    }
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
