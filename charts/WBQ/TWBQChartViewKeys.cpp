#include "TWBQChartViewKeys.h"

#include "core/managers/stm/ZSettings.h"

#include <QDebug>

namespace ZChart {
namespace WBQ {

TWBQChartViewKeys TWBQChartViewKeys::read(const ZCore::ZSettings& settings)
{
    TWBQChartViewKeys keys;
    keys.readTicks(settings);
    // The charts page offers S11 (1) and S21 (2).
    const int channel = settings.value<int>(QStringLiteral("scan_channel"), 1);
    keys.scan_channel = quint16(qBound(1, channel, 2));
    if (keys.scan_channel != channel)
        qWarning().noquote() << QStringLiteral("TWBQChartViewKeys >> scan_channel %1 in the profile is not offered, %2 taken")
                                    .arg(channel)
                                    .arg(keys.scan_channel);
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
