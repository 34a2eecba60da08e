/*
 * Stores the switches and values of the post-processing steps, independently of each other:
 * turning a step off keeps its value for the next time.
 */
#include "WBQScanPostProcess.h"

namespace ZData {
namespace WBQ {
namespace DS {

quint16 WBQScanPostProcess::flags() const
{
    return _flags;
}

bool WBQScanPostProcess::isApplied(EWBQScanPP bit) const
{
    return (_flags & quint16(bit)) != 0;
}

void WBQScanPostProcess::setApplied(EWBQScanPP bit, bool enabled)
{
    if (enabled)
        _flags = quint16(_flags | quint16(bit));
    else
        _flags = quint16(_flags & ~quint16(bit));
}

qint32 WBQScanPostProcess::elDelayValue() const
{
    return _el_delay_value;
}

quint16 WBQScanPostProcess::refResistValue() const
{
    return _ref_resist_value;
}

void WBQScanPostProcess::setElDelayValue(qint32 picoseconds)
{
    // Out-of-range input is clamped, not refused: 12000 is stored as 9999.
    _el_delay_value = qBound(-EL_DELAY_LIMIT_PS, picoseconds, EL_DELAY_LIMIT_PS);
}

void WBQScanPostProcess::setRefResistValue(quint16 ohms)
{
    _ref_resist_value = qBound(REF_RESIST_MIN, ohms, REF_RESIST_MAX);
}

float WBQScanPostProcess::refImpedance() const
{
    // With 75 ohms stored this gives 75 while the step is on and 50 while it is off.
    return isApplied(EWBQScanPP::REF_RESIST) ? static_cast<float>(_ref_resist_value) : 50.0f;
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
