#include "EWBQChartTargetLabels.h"

#include "core/managers/lm/TranslateRegistry.h"

namespace ZCore {

QString EnumPrinter<ZChart::WBQ::EWBQChartTargetLabels>::toString(ZChart::WBQ::EWBQChartTargetLabels value)
{
    using L = ZChart::WBQ::EWBQChartTargetLabels;
    using R = LM::TranslateRegistry;
    switch (value) {
    case L::FREQUENCY: return R::instance()->text(R::AXIS_TITLE_FREQUENCY);
    case L::TIME: return R::instance()->text(R::AXIS_TITLE_TIME);
    case L::DISTANCE: return R::instance()->text(R::AXIS_TITLE_DISTANCE);
    }
    return EnumPrinterSupport::unknownValue("enum ZChart::WBQ::EWBQChartTargetLabels",
                                            QString::number(static_cast<uint16_t>(value)));
}

} // namespace ZCore
