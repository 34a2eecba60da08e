#include "TWBQChartViewKeys.h"

#include "core/managers/stm/ZSettings.h"

namespace ZChart {
namespace WBQ {

TWBQChartViewKeys TWBQChartViewKeys::read(const ZCore::ZSettings& settings)
{
    TWBQChartViewKeys keys;
    keys.readTicks(settings);
    keys.scan_channel = quint16(qBound(1, settings.value<int>(QStringLiteral("scan_channel"), 1), 2));
    keys.readChartType(settings);
    return keys;
}

void TWBQChartViewKeys::write(ZCore::ZSettings& settings) const
{
    writeTicks(settings);
    settings.setValue(QStringLiteral("scan_channel"), scan_channel);
    writeChartType(settings);
}

} // namespace WBQ
} // namespace ZChart
