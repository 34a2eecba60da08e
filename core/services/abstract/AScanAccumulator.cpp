#include "AScanAccumulator.h"

#include "core/common/ZAssert.h"
#include "core/services/abstract/ARangeSliced.h"

#include <QDebug>
#include <algorithm>

namespace ZData {
namespace Abstract {

namespace {

std::complex<float> divided(const std::complex<float>& sum, int count)
{
    const float divisor = static_cast<float>(count);
    return std::complex<float>(sum.real() / divisor, sum.imag() / divisor);
}

} // namespace

AScanAccumulator::AScanAccumulator(const ARangeSliced* scan_range, quint32 capacity)
    : _scan_range(scan_range)
    , _capacity(static_cast<int>(capacity))
{
    Z_ASSERT_PTR(scan_range);
    resetPasses();
}

AScanAccumulator::~AScanAccumulator() {}

void AScanAccumulator::resetPasses()
{
    _passes.resize(MAX_WINDOW_SIZE);
    for (QVector<std::complex<float>>& pass : _passes)
        pass.resize(_capacity);
    _last_data.reserve(_capacity);
}

void AScanAccumulator::addSlice(const QVector<ZData::TScanPoint>& points, quint16 start, quint16 n)
{
    // The ring has room for _capacity positions; whatever lies past them
    // (or past the points actually handed over) is not stored.
    const int limit = _capacity;
    if (start >= limit) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> slice past the sweep limit dropped: start %1, points %2")
                                    .arg(start)
                                    .arg(n);
        return;
    }
    const int count = std::min({static_cast<int>(n), points.size(), limit - start});
    if (count < n) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> slice cut: start %1, %2 of %3 points stored")
                                    .arg(start)
                                    .arg(count)
                                    .arg(n);
    }
    const quint16 stored = static_cast<quint16>(count);

    const int end = start + count;
    growTo(_last_data, end);
    growTo(_avg_data, end);
    for (int i = 0; i < count; ++i) {
        _last_data[start + i] = points[i];
        _avg_data[start + i] = points[i];
    }

    if (_time_avg_enabled) {
        storePass(points, start, stored);
        if (_pass_count > 0 && _window_size > 1)
            averagePoints(start, stored);
        return;
    }
    QVector<std::complex<float>>& slot = _passes[0];
    for (int i = 0; i < count; ++i)
        slot[start + i] = points[i].value;
}

void AScanAccumulator::growTo(QVector<ZData::TScanPoint>& data, int end) const
{
    const int held = data.size();
    if (held >= end)
        return;
    data.resize(end);
    // A reply shorter than its slice leaves positions out until the next
    // pass; they keep their place on the sweep rather than lie at 0 Hz.
    const ARangeSliced* scan_range = _scan_range.data();
    if (scan_range == nullptr)
        return;
    QVector<quint64> frequencies;
    scan_range->getFrequencies(frequencies);
    for (int i = held; i < end && i < frequencies.size(); ++i)
        data[i].frequency = frequencies.at(i);
}

const QVector<ZData::TScanPoint>& AScanAccumulator::getResultData() const
{
    if (!_suspended && _time_avg_enabled && _pass_count > 0 && _window_size > 1)
        return _avg_data;
    return _last_data;
}

void AScanAccumulator::storePass(const QVector<ZData::TScanPoint>& points, quint16 start, quint16 n)
{
    QVector<std::complex<float>>& slot = _passes[_current_pass];
    for (int i = 0; i < n; ++i)
        slot[start + i] = points[i].value;
    _filled_points = static_cast<quint16>(start + n);

    const ARangeSliced* scan_range = _scan_range.data();
    if (!Z_ASSERT_PTR(scan_range))
        return;
    if (_filled_points < scan_range->getPoints())
        return;

    // The pass is complete: the next slot becomes current.
    _filled_points = 0;
    const quint16 completed_next = _next_pass;
    _current_pass = completed_next;
    _next_pass = completed_next < _window_size ? completed_next + 1 : 0;
    if (_pass_count < completed_next && _pass_count < _window_size)
        ++_pass_count;
    if (completed_next >= _window_size) {
        _current_pass = 0;
        _next_pass = 1;
    }
}

void AScanAccumulator::averagePoints(quint16 start, quint16 n)
{
    // Every point sums its passes in the order 0, 1, ...; a block of points
    // keeps its sums in registers over all the passes instead of storing and
    // loading them again for each pass.
    constexpr int BLOCK = 16;
    const int passes = _pass_count;
    const float* rows[MAX_WINDOW_SIZE];
    for (int j = 0; j < passes; ++j)
        rows[j] = reinterpret_cast<const float*>(_passes.at(j).constData() + start);
    ZData::TScanPoint* out = _avg_data.data() + start;
    int i = 0;
    for (; i + BLOCK <= n; i += BLOCK) {
        float sums[2 * BLOCK] = {};
        for (int j = 0; j < passes; ++j) {
            const float* pass = rows[j] + 2 * i;
            for (int k = 0; k < 2 * BLOCK; ++k)
                sums[k] += pass[k];
        }
        for (int k = 0; k < BLOCK; ++k)
            out[i + k].value = divided(std::complex<float>(sums[2 * k], sums[2 * k + 1]), passes);
    }
    for (; i < n; ++i) {
        std::complex<float> sum;
        for (int j = 0; j < passes; ++j)
            sum += std::complex<float>(rows[j][2 * i], rows[j][2 * i + 1]);
        out[i].value = divided(sum, passes);
    }
}

void AScanAccumulator::setTimeAvgEnabled(bool enabled)
{
    if (enabled == _time_avg_enabled)
        return;
    _time_avg_enabled = enabled;
    if (!enabled)
        resetAverage();
}

void AScanAccumulator::resetAverage()
{
    _avg_data.clear();
    _current_pass = 0;
    _next_pass = 1;
    _pass_count = 0;
    _filled_points = 0;
}

void AScanAccumulator::setTimeAvgWindowSize(quint16 window_size)
{
    const quint16 w = std::min(std::max(window_size, quint16(1)), MAX_WINDOW_SIZE);
    if (w == _window_size)
        return;
    _window_size = w;
    _pass_count = std::min(w, _pass_count);
    // While the ring fills, the pass in flight goes to the uncounted slot
    // _pass_count and the next one after it; pointing the next pass at that
    // same slot would drop the pass in flight. Only when a full ring grows
    // does the pass in flight replace a counted slot, so that the next pass
    // takes the first new slot.
    if (_pass_count < w && _current_pass != _pass_count)
        _next_pass = _pass_count;
    if (!_time_avg_enabled || _pass_count == 0 || w == 1)
        return;
    if (_pass_count == w)
        recomputeFullWindow();
    else
        recomputePartialWindow();
}

void AScanAccumulator::setSuspended(bool suspended)
{
    _suspended = suspended;
}

void AScanAccumulator::clearData()
{
    _last_data.clear();
    _avg_data.clear();
    _current_pass = 0;
    _next_pass = 1;
    _pass_count = 0;
    _filled_points = 0;
}

void AScanAccumulator::alignAverageLength()
{
    for (int i = _avg_data.size(); i < _last_data.size(); ++i)
        _avg_data.append(_last_data[i]);
}

void AScanAccumulator::recomputeFullWindow()
{
    alignAverageLength();
    for (int i = 0; i < _last_data.size(); ++i) {
        std::complex<float> sum;
        for (int j = 0; j < _window_size; ++j)
            sum += _passes[j][i];
        _avg_data[i].value = divided(sum, _window_size);
    }
}

void AScanAccumulator::recomputePartialWindow()
{
    alignAverageLength();
    for (int i = 0; i < _last_data.size(); ++i) {
        std::complex<float> sum;
        for (int j = 0; j < _pass_count; ++j)
            sum += _passes[j][i];
        int count = _pass_count;
        if (i < _filled_points && _current_pass == _pass_count) {
            // The pass being filled holds this position and is not yet among
            // the counted slots.
            sum += _passes[_current_pass][i];
            ++count;
        }
        _avg_data[i].value = divided(sum, count);
    }
}

} // namespace Abstract
} // namespace ZData
