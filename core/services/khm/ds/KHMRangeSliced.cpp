#include "KHMRangeSliced.h"

#include "core/managers/stm/ZSettings.h"

#include <QDebug>
#include <algorithm>

namespace ZData {
namespace KHM {
namespace DS {

namespace {

using ZCore::TFrequency;

constexpr double MIN_STEP_HZ = 0.001;
constexpr double MIN_STORED_SPAN_HZ = 1000000.0;

const QString kStartHz = QStringLiteral("start_hz");
const QString kStopHz = QStringLiteral("stop_hz");
const QString kBWIndex = QStringLiteral("bw_index");
const QString kScanMode = QStringLiteral("scan_mode");
const QString kRFIIndex = QStringLiteral("rfi_index");

double clamp(double x, double lo, double hi)
{
    return std::min(std::max(x, lo), hi);
}

// hi - lo, taken through megahertz like every span the pages edit.
TFrequency spanBetween(const TFrequency& lo, const TFrequency& hi)
{
    return TFrequency(TFrequency(hi.hz() - lo.hz()).mhz(), TFrequency::MHz);
}

bool withinStoredLimits(quint64 hz)
{
    return double(hz) >= KHMRangeSliced::MIN_FREQ_HZ && double(hz) <= KHMRangeSliced::MAX_FREQ_HZ;
}

} // namespace

KHMRangeSliced::KHMRangeSliced(EKHMRangeNo range_no)
    : _range_no(range_no)
    , _min_freq(MIN_FREQ_HZ)
    , _max_freq(MAX_FREQ_HZ)
    , _start(0.0)
    , _stop(0.0)
    , _center(0.0)
    , _span(0.0)
    , _max_span(spanBetween(_min_freq, _max_freq))
    , _step(0.0)
{
}

KHMRangeSliced::~KHMRangeSliced() {}

QString KHMRangeSliced::tag() const
{
    return QStringLiteral("KHMRangeSliced [ %1 ]").arg(ZCore::EnumPrinter<EKHMRangeNo>::toString(_range_no));
}

void KHMRangeSliced::getFreqLimits(TFrequency& min, TFrequency& max) const
{
    min = _min_freq;
    max = _max_freq;
}

void KHMRangeSliced::getSpanLimits(TFrequency& min, TFrequency& max) const
{
    min = TFrequency::zero();
    max = _max_span;
}

void KHMRangeSliced::getPointFrequencies(QVector<quint64>& frequencies) const
{
    frequencies.resize(_points);
    const double start = _start.hz();
    const double stop = _stop.hz();
    const double step = _step.hz();
    for (int g = 0; g < frequencies.size(); ++g)
        frequencies[g] = quint64(std::min(stop, start + g * step));
}

void KHMRangeSliced::setStart(const TFrequency& value, bool notify)
{
    const double min_hz = _min_freq.hz();
    const double max_hz = _max_freq.hz();
    const double start = clamp(value.hz(), min_hz, max_hz);
    double span = _span.hz();
    if (start > _stop.hz()) {
        // Above the stop: keep the span and move the range up.
        if (start + span > max_hz)
            span = max_hz - start;
    } else {
        span = std::min(_stop.hz() - start, _max_span.hz());
    }
    _start = TFrequency(start);
    _span = TFrequency(span);
    _stop = TFrequency(start + span);
    _center = TFrequency(start + span / 2);
    updateStep(notify);
    if (notify)
        emit signalRangeChanged();
}

void KHMRangeSliced::setStop(const TFrequency& value, bool notify)
{
    const double min_hz = _min_freq.hz();
    const double max_hz = _max_freq.hz();
    const double stop = clamp(value.hz(), min_hz, max_hz);
    double span = _span.hz();
    if (stop <= _start.hz()) {
        // At or below the start: keep the span and move the range down.
        if (stop - span < min_hz || stop - span > max_hz)
            span = stop - min_hz;
        _start = TFrequency(stop - span);
    } else {
        span = stop - _start.hz();
    }
    _stop = TFrequency(stop);
    _span = TFrequency(span);
    _center = TFrequency(stop - span / 2);
    updateStep(notify);
    if (notify)
        emit signalRangeChanged();
}

void KHMRangeSliced::setCenter(const TFrequency& value, bool notify)
{
    const double min_hz = _min_freq.hz();
    const double max_hz = _max_freq.hz();
    const double center = clamp(value.hz(), min_hz, max_hz);
    double half = _span.hz() / 2;
    const double start = center - half;
    bool shrunk = false;
    if (start >= min_hz && start <= max_hz) {
        if (center + half > max_hz) {
            half = max_hz - center;
            shrunk = true;
        }
    } else {
        half = center - min_hz;
        shrunk = true;
    }
    if (shrunk)
        _span = TFrequency(2 * half);
    _center = TFrequency(center);
    _start = TFrequency(center - _span.hz() / 2);
    _stop = TFrequency(center + _span.hz() / 2);
    updateStep(notify);
    if (notify)
        emit signalRangeChanged();
}

void KHMRangeSliced::setSpan(const TFrequency& value, bool notify)
{
    const double min_hz = _min_freq.hz();
    const double max_hz = _max_freq.hz();
    const double span = std::min(std::max(value.hz(), 0.0), _max_span.hz());
    const double half = span / 2;
    double center = _center.hz();
    const double start = center - half;
    if (start >= min_hz && start <= max_hz) {
        if (center + half > max_hz)
            center = max_hz - half;
    } else {
        center = min_hz + half;
    }
    _span = TFrequency(span);
    _center = TFrequency(center);
    _start = TFrequency(center - half);
    _stop = TFrequency(center + half);
    updateStep(notify);
    if (notify)
        emit signalRangeChanged();
}

void KHMRangeSliced::setBWIndex(quint8 index)
{
    _bw_index = index;
    emit signalChangedBWIndex();
}

void KHMRangeSliced::setRFIIndex(quint8 index)
{
    _rfi_index = index;
    emit signalChangedRFIIndex();
}

void KHMRangeSliced::setScanMode(quint8 mode)
{
    _scan_mode = mode;
    emit signalChangedScanMode();
}

void KHMRangeSliced::applyScanLayout(quint8 generator_mode)
{
    const bool s21 = generator_mode == 2;
    _slice_length = s21 ? S21_SLICE_LENGTH : SLICE_LENGTH;
    _points = s21 ? S21_POINTS : POINTS;
    updateStep(false);
    emit signalUpdated();
    resetCursor();
    emit signalRangeChanged();
}

void KHMRangeSliced::nextSlice(quint64& start_hz, quint64& stop_hz, quint16& count)
{
    _last_slice_start = _cursor;
    quint16 next = quint16(_cursor + _slice_length);
    if (next < _points) {
        _cursor = next;
    } else {
        _is_reached_end = true;
        _cursor = 0;
        emit signalReachedEnd();
        next = _points;
    }
    count = std::max<quint16>(1, std::min<quint16>(_slice_length, quint16(next - _last_slice_start)));
    const double first = _start.hz() + _last_slice_start * _step.hz();
    const double last = std::min(_stop.hz(), first + count * _step.hz());
    start_hz = quint64(first);
    stop_hz = quint64(last);
}

void KHMRangeSliced::rewind(bool full)
{
    emit signalUpdated();
    _cursor = 0;
    if (full) {
        _is_reached_end = false;
        _last_slice_start = 0;
    }
}

void KHMRangeSliced::revertToLastPoint()
{
    qWarning().noquote() << "KHMRangeSliced"
                         << QStringLiteral(">> reverting from point index: %1 to last point index: %2")
                                .arg(_cursor)
                                .arg(_last_slice_start);
    _cursor = _last_slice_start;
    _is_reached_end = false;
}

void KHMRangeSliced::updateStep(bool notify)
{
    // Before the first layout (no points) the step falls to its minimum.
    const int intervals = int(_points) - 1;
    _step = TFrequency(std::max(_span.hz() / intervals, MIN_STEP_HZ));
    if (notify) {
        emit signalUpdated();
        resetCursor();
    }
}

void KHMRangeSliced::setFreqLimits(const TFrequency& min, const TFrequency& max)
{
    _min_freq = min;
    _max_freq = max;
    _max_span = spanBetween(min, max);
}

void KHMRangeSliced::reapplyRange(bool notify)
{
    setStart(_start, false);
    setStop(_stop, notify);
}

void KHMRangeSliced::resetCursor()
{
    _cursor = 0;
    _last_slice_start = 0;
    _is_reached_end = false;
}

void KHMRangeSliced::saveSettings(ZCore::ZSettings& settings)
{
    settings.setValue(kStartHz, quint64(_start.hz()));
    settings.setValue(kStopHz, quint64(_stop.hz()));
    settings.setValue(kBWIndex, quint16(_bw_index));
    settings.setValue(kScanMode, quint16(_scan_mode));
    settings.setValue(kRFIIndex, quint16(_rfi_index));
}

void KHMRangeSliced::restoreSettings(ZCore::ZSettings& settings)
{
    const quint64 default_start = quint64(DEFAULT_START_HZ);
    const quint64 default_stop = quint64(DEFAULT_STOP_HZ);
    quint64 start = settings.value<quint64>(kStartHz, default_start);
    quint64 stop = settings.value<quint64>(kStopHz, default_stop);
    bool reset = false;
    if (!withinStoredLimits(start)) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> invalid start frequency in settings: %1 Hz, resetting to default")
                                    .arg(start);
        start = default_start;
        reset = true;
    }
    if (!withinStoredLimits(stop)) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> invalid stop frequency in settings: %1 Hz, resetting to default")
                                    .arg(stop);
        stop = default_stop;
        reset = true;
    }
    if (start >= stop || double(stop - start) < MIN_STORED_SPAN_HZ) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> invalid frequency range: start=%1 Hz, stop=%2 Hz (start >= stop or "
                                               "span < 1 MHz), resetting to defaults")
                                    .arg(start)
                                    .arg(stop);
        start = default_start;
        stop = default_stop;
        reset = true;
    }
    setStart(TFrequency(double(start)), false);
    setStop(TFrequency(double(stop)), false);

    _bw_index = quint8(settings.value<quint16>(kBWIndex, 0));
    emit signalChangedBWIndex();
    _scan_mode = quint8(settings.value<quint16>(kScanMode, 0));
    emit signalChangedScanMode();
    _rfi_index = quint8(settings.value<quint16>(kRFIIndex, 0));
    emit signalChangedRFIIndex();

    _points = POINTS;
    updateStep(false);
    emit signalUpdated();
    resetCursor();
    emit signalRangeChanged();
    if (reset)
        qWarning().noquote() << tag() << ">> KHM range was reset to defaults due to invalid settings";
}

} // namespace DS
} // namespace KHM
} // namespace ZData
