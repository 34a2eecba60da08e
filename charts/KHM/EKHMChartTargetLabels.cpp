#include "EKHMChartTargetLabels.h"

#include "core/managers/lm/TranslateRegistry.h"

namespace ZCore {

QString EnumPrinter<ZChart::KHM::EKHMChartTargetLabels>::toString(ZChart::KHM::EKHMChartTargetLabels value)
{
    using E = ZChart::KHM::EKHMChartTargetLabels;
    using R = LM::TranslateRegistry;
    if (value == E::FREQUENCY)
        return R::instance()->text(R::AXIS_TITLE_FREQUENCY);
    return EnumPrinterSupport::unknownValue("enum ZChart::KHM::EKHMChartTargetLabels",
                                            QString::number(static_cast<uint16_t>(value)));
}

} // namespace ZCore
