/*
 * Sets up the general scan accumulator for this module by giving it the scan range and the limit
 * of maxScanPoints, while the accumulating itself stays in the base class.
 */
#include "WBQDataScanAccumulator.h"

#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"

namespace ZData {
namespace WBQ {
namespace DS {

WBQDataScanAccumulator::WBQDataScanAccumulator(const WBQRangeSliced* scan_range)
    : AScanAccumulator(scan_range, maxScanPoints)
{
}

WBQDataScanAccumulator::~WBQDataScanAccumulator() {}

QString WBQDataScanAccumulator::tag() const
{
    static const QString the_tag = QStringLiteral("WBQDataScanAccumulator");
    return the_tag;
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
