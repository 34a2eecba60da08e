/*
 * Adapts the live data scan and calibration service to the read-only view that traces are made
 * from. Nothing is cached: each getter asks the services again, so values read in separate calls
 * can disagree if the range changes in between. A missing service or range turns into a neutral
 * value instead of a failure.
 */
#include "JNXDataScanTraceSource.h"

#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"

#include <limits>

namespace ZData {
namespace JNX {
namespace TrM {

namespace {

const DS::JNXRangeSliced* rangeOf(const SJNXDataScan* jnx_ds)
{
    return jnx_ds ? jnx_ds->getScanRange() : nullptr;
}

} // namespace

JNXDataScanTraceSource::JNXDataScanTraceSource(const SJNXDataScan* jnx_ds, const SJNXCalibration* jnx_calib)
    : _jnx_ds(jnx_ds)
    , _jnx_calib(jnx_calib)
{
}

JNXDataScanTraceSource::~JNXDataScanTraceSource() {}

bool JNXDataScanTraceSource::hasScanRange() const
{
    return rangeOf(_jnx_ds) != nullptr;
}

double JNXDataScanTraceSource::scanStartHz() const
{
    const DS::JNXRangeSliced* range = rangeOf(_jnx_ds);
    return range ? range->getStart().hz() : 0.0;
}

double JNXDataScanTraceSource::scanStopHz() const
{
    const DS::JNXRangeSliced* range = rangeOf(_jnx_ds);
    return range ? range->getStop().hz() : 0.0;
}

int JNXDataScanTraceSource::scanPoints() const
{
    const DS::JNXRangeSliced* range = rangeOf(_jnx_ds);
    if (!range)
        return 0;
    // The range counts in unsigned numbers, the interface in int; a count above 2147483647 is
    // capped rather than turned negative.
    return int(qMin<quint32>(range->getPoints(), quint32(std::numeric_limits<int>::max())));
}

QVector<quint64> JNXDataScanTraceSource::scanFrequencies() const
{
    QVector<quint64> frequencies;
    if (const DS::JNXRangeSliced* range = rangeOf(_jnx_ds))
        range->getFrequencies(frequencies);
    return frequencies;
}

QVector<ZData::TScanPoint> JNXDataScanTraceSource::processedPoints(int count) const
{
    QVector<ZData::TScanPoint> points;
    // The sign is checked before the cast: -1 as quint32 would ask for 4294967295 points.
    if (_jnx_ds && count > 0)
        _jnx_ds->copyScanPoints(0, quint32(count), points);
    return points;
}

quint8 JNXDataScanTraceSource::bandwidthIdx() const
{
    return _jnx_calib ? _jnx_calib->getBandwidthIdx() : 0;
}

float JNXDataScanTraceSource::refImpedance() const
{
    return _jnx_ds ? _jnx_ds->getRefImpedance() : 50.0f;
}

} // namespace TrM
} // namespace JNX
} // namespace ZData
