#include "WBQChartViewSettings.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "core/common/EnumPrinter.h"

#include <QDebug>

namespace ZChart {
namespace WBQ {

TWBQChartViewKeys WBQChartViewSettings::currentKeys(const ZWBQChartView& view)
{
    TWBQChartViewKeys keys;
    const ZWBQChartConfig* config = view.getChartConfig();
    if (!config)
        return keys;
    static_cast<Abstract::TChartViewKeys&>(keys) = Abstract::TChartViewKeys::of(*config);
    keys.scan_channel = view.getScanChannel();
    keys.chart_type = quint16(config->getChartType());
    return keys;
}

// A chart type the channel does not offer would leave a fresh view without
// one, and every slice would then be refused: the channel's first type is
// shown instead.
void WBQChartViewSettings::restoreChartType(ZWBQChartView& view, EWBQChartType type)
{
    const QVector<EWBQChartType> offered = ZWBQChartConfig::chartTypesForChannel(view.getScanChannel());
    if (offered.contains(type) || offered.isEmpty()) {
        view.setChartType(type);
        return;
    }
    using Printer = ZCore::EnumPrinter<EWBQChartType>;
    const QString type_text = type < EWBQChartType::END ? Printer::toString(type) : QString::number(quint16(type));
    const QString channel_text
        = ZCore::EnumPrinter<ZData::WBQ::EWBQScanChannels>::toString(ZData::WBQ::EWBQScanChannels(view.getScanChannel()));
    qWarning().noquote() << view.tag()
                         << ">> chart type '" + type_text + "' of the profile is not offered for scan channel "
                                + channel_text + ", showing '" + Printer::toString(offered.first()) + "'";
    view.setChartType(offered.first());
}

} // namespace WBQ
} // namespace ZChart
