/*
 * Keeps a distance-to-fault window inside the time range that a sweep allows. The sweep's points
 * and span give the range and the smallest window; the setters then clamp the requested value and
 * recompute start, stop, centre and width together. The window is held in ns, and units are
 * converted only on the way in and out. A range must be known before the window is set, because a
 * range of zero squeezes it to nothing.
 */
#include "WBQConfigDTF.h"

#include "core/common/ZAssert.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace ZChart {
namespace WBQ {
namespace Config {

namespace {

// min first, then max: the lower limit wins when the limits cross.
double clampTo(double x, double lo, double hi)
{
    return std::max(std::min(x, hi), lo);
}

} // namespace

WBQConfigDTF::WBQConfigDTF(const QString& name)
    : WBQConfigDTF(name, 1)
{
    _wbq_ds = ZData::WBQ::Services::dataScan();
    Z_ASSERT_PTR(_wbq_ds);
}

// Leaves the data scan pointer null, so the base scanRange() finds no sweep. A subclass has to
// override it, or feed updateFromRange directly.
WBQConfigDTF::WBQConfigDTF(const QString& name, quint32 uncounted_points)
    : WBQConfigBase(name)
    , _uncounted_points(uncounted_points)
{
}

WBQConfigDTF::~WBQConfigDTF() = default;

void WBQConfigDTF::getFullLimits(double& low, double& high) const
{
    low = 0.0;
    high = toDomainUnits(timeRangeNs());
}

void WBQConfigDTF::getStartLimits(double& low, double& high) const
{
    low = 0.0;
    high = toDomainUnits(timeRangeNs() - minWindowNs());
}

void WBQConfigDTF::getWidthLimits(double& low, double& high) const
{
    low = toDomainUnits(minWindowNs());
    high = toDomainUnits(timeRangeNs());
}

void WBQConfigDTF::getCenterLimits(double& low, double& high) const
{
    low = toDomainUnits(minWindowNs() / 2.0);
    high = toDomainUnits((timeRangeNs() - minWindowNs()) / 2.0);
}

void WBQConfigDTF::setStart(double ns)
{
    const double t = timeRangeNs();
    const double minw = minWindowNs();
    _start = clampTo(ns, 0.0, t - minw);
    // A start up to the old stop keeps that stop unless the window gets too narrow. With a range
    // of 100 and a minimum of 12.5, moving 20..60 to start at 55 gives 55..67.5. Starting at 80
    // passes the old stop, so the width of 40 is carried along and cut to 20.
    if (_start <= _stop) {
        _width = std::max(_stop - _start, minw);
    } else if (_start + _width > t) {
        _width = t - _start;
    }
    _stop = _start + _width;
    _center = _start + _width / 2.0;
}

void WBQConfigDTF::setStop(double ns)
{
    const double t = timeRangeNs();
    const double minw = minWindowNs();
    _stop = clampTo(ns, minw, t);
    if (_start < _stop) {
        _width = std::max(_stop - _start, minw);
        _start = _stop - _width;
        _center = _stop - _width / 2.0;
        return;
    }
    // A stop at or before the start drags the window along at its old width: 50..90 stopped at 45
    // becomes 5..45. Stopped at 30 it would begin at -10, so it becomes 0..30.
    const double s = _stop - _width;
    if (s < 0.0 || s > t) {
        _width = _stop;
        _start = 0.0;
        _center = _stop / 2.0;
    } else {
        _start = s;
        _center = _stop - _width / 2.0;
    }
}

void WBQConfigDTF::setWidth(double ns)
{
    const double t = timeRangeNs();
    const double minw = minWindowNs();
    _width = clampTo(ns, minw, t);
    // The width changes around the centre, and the window slides if it hits an edge. In a range of
    // 100, width 60 around 20 becomes 0..60, and around 80 it becomes 40..100.
    _start = _center - _width / 2.0;
    if (_start < 0.0 || _start > t - minw) {
        _center = _width / 2.0;
        _start = 0.0;
        _stop = _width;
        return;
    }
    _stop = _center + _width / 2.0;
    if (_stop > t) {
        _center = t - _width / 2.0;
        _start = t - _width;
        _stop = t;
    }
}

void WBQConfigDTF::setStartInDomainUnits(double value)
{
    setStart(fromDomainUnits(value));
}

void WBQConfigDTF::setStopInDomainUnits(double value)
{
    setStop(fromDomainUnits(value));
}

void WBQConfigDTF::setWidthInDomainUnits(double value)
{
    setWidth(fromDomainUnits(value));
}

void WBQConfigDTF::setCenterInDomainUnits(double value)
{
    const double t = timeRangeNs();
    const double minw = minWindowNs();
    const double c = clampTo(fromDomainUnits(value), minw / 2.0, (t - minw) / 2.0);
    _center = c;
    _start = c - _width / 2.0;
    // Here the centre stays and the width gives way, unlike in setWidth: a width of 60 centred on
    // 20 becomes 0..40.
    if (_start < 0.0 || _start > t - minw) {
        _width = 2.0 * c;
        _start = 0.0;
        _stop = 2.0 * c;
        return;
    }
    _stop = c + _width / 2.0;
    if (_stop > t) {
        _width = 2.0 * (t - c);
        _start = c - _width / 2.0;
        _stop = c + _width / 2.0;
    }
}

// N points are N - 1 steps of span / (N - 1): the transform's bins are
// 1 / (M step) apart in round-trip time, so N - 1 steps give the one-way
// range (N - 1) / (2 span).
double WBQConfigDTF::timeRangeOf(quint32 points, double span_hz)
{
    return points < 2 ? 0.0 : timeRangeOfSteps(double(points - 1), span_hz);
}

double WBQConfigDTF::timeRangeOfSteps(double steps, double span_hz)
{
    if (!(span_hz > 0.0) || !std::isfinite(span_hz) || !(steps > 0.0))
        return 0.0;
    // Rounding down keeps the range within what the sweep covers: 200 steps over 3 GHz are 33.333
    // ns one way and count as 33.33 ns.
    return std::floor(steps / (span_hz * 2.0) * 1e9 * 100.0) / 100.0 / 1e9;
}

double WBQConfigDTF::sweepTimeRange(quint32 points, double span_hz) const
{
    // Compared before subtracting, because the counts are unsigned and would wrap round for a
    // sweep with no points.
    const double steps = points > _uncounted_points ? double(points - _uncounted_points) : 0.0;
    return timeRangeOfSteps(steps, span_hz);
}

void WBQConfigDTF::updateFromRange(quint32 points, double span_hz)
{
    const double t = sweepTimeRange(points, span_hz);
    if (!(t > 0.0))
        return;
    _time_range = t;
    // An eighth of the range, rounded up to 0.01 ns: 33.33 ns gives 4.17 ns.
    _min_window = std::ceil(t * 0.125 * 1e9 * 100.0) / 100.0 / 1e9;
    _width = std::max(_width, minWindowNs());
    if (_start + _width > timeRangeNs())
        _width = timeRangeNs() - _start;
}

const ZData::Abstract::ARangeSliced* WBQConfigDTF::scanRange() const
{
    return _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
}

double WBQConfigDTF::restoredVelocityFactor(double stored) const
{
    // NaN is caught first because it has no order and cannot be bounded. An infinite factor goes
    // on to the bounding, where +inf becomes 1.0.
    if (std::isnan(stored)) {
        qWarning().noquote() << QStringLiteral("%1 >> velocity_factor in the profile is not a number, %2 taken")
                                    .arg(getName())
                                    .arg(RESTORED_VELOCITY_FACTOR);
        return RESTORED_VELOCITY_FACTOR;
    }
    return fittedToPage("velocity_factor", stored, MIN_VELOCITY_FACTOR, MAX_VELOCITY_FACTOR);
}

void WBQConfigDTF::updateFromScanRange()
{
    const ZData::Abstract::ARangeSliced* range = scanRange();
    if (!range)
        return;
    updateFromRange(range->getPoints(), range->getStop().hz() - range->getStart().hz());
}

void WBQConfigDTF::resetToScanRange()
{
    updateFromScanRange();
    setStart(0.0);
    // Ends at 0..T even if the old window was longer: with T at 100 and an old stop of 150,
    // setStart leaves 0..150, and setWidth first finds 25..125, then slides it back to 0..100.
    setWidth(timeRangeNs());
}

double WBQConfigDTF::usableVelocityFactor() const
{
    return (_velocity_factor > 0.0 && std::isfinite(_velocity_factor)) ? _velocity_factor : 1.0;
}

double WBQConfigDTF::toDomainUnits(double ns) const
{
    if (_domain != EWBQDTFDomain::DISTANCE)
        return ns;
    // 10 ns at a factor of 0.66 are about 1.98 m.
    return ns * usableVelocityFactor() * SPEED_OF_LIGHT / 1e9;
}

double WBQConfigDTF::fromDomainUnits(double value) const
{
    if (_domain == EWBQDTFDomain::TIME)
        return value;
    return value * 1e9 / (usableVelocityFactor() * SPEED_OF_LIGHT);
}

void WBQConfigDTF::saveSettings(ZCore::ZSettings& settings)
{
    settings.beginGroup(getName());
    settings.setValue(QStringLiteral("domain"), static_cast<uint16_t>(_domain));
    // Stored in ns whatever the domain. Centre and width are left out because the setters rebuild
    // them from start and stop.
    settings.setValue(QStringLiteral("start"), _start);
    settings.setValue(QStringLiteral("stop"), _stop);
    settings.setValue(QStringLiteral("velocity_factor"), _velocity_factor);
    settings.endGroup();
}

void WBQConfigDTF::restoreSettings(ZCore::ZSettings& settings)
{
    settings.beginGroup(getName());
    if (!settings.isEmpty()) {
        const auto domain = settings.value<uint16_t>(QStringLiteral("domain"), 0);
        _domain = domain == uint16_t(EWBQDTFDomain::DISTANCE) ? EWBQDTFDomain::DISTANCE : EWBQDTFDomain::TIME;
        if (domain != uint16_t(_domain))
            qWarning().noquote() << QStringLiteral("%1 >> domain %2 in the profile is not offered, %3 taken")
                                        .arg(getName())
                                        .arg(domain)
                                        .arg(uint16_t(_domain));
        _velocity_factor = restoredVelocityFactor(
            settings.value<double>(QStringLiteral("velocity_factor"), RESTORED_VELOCITY_FACTOR));
        // The range has to be taken before the window is restored, since setStart and setStop
        // clamp to it.
        updateFromScanRange();
        const auto finite_key = [&](const char* key, double fallback) {
            const double value = settings.value<double>(QLatin1String(key), fallback);
            if (std::isfinite(value))
                return value;
            qWarning().noquote() << QStringLiteral("%1 >> %2 in the profile is not a finite number, %3 taken")
                                        .arg(getName(), QLatin1String(key))
                                        .arg(fallback);
            return fallback;
        };
        const double start = finite_key("start", 0.0);
        const double stop = finite_key("stop", 1000.0);
        // A view saved before it ever had a window stores an empty one:
        // that is no window to keep.
        if (stop > start) {
            // In a new window with a range of 100, restoring 20..60 passes through 20..100 before
            // setStop brings the end to 60.
            setStart(start);
            setStop(stop);
        }
    }
    settings.endGroup();
}

} // namespace Config
} // namespace WBQ
} // namespace ZChart
