#include "EKHMChartTargetUnits.h"

#include "core/managers/lm/TranslateRegistry.h"

namespace ZCore {

QString EnumPrinter<ZChart::KHM::EKHMChartTargetUnits>::toString(ZChart::KHM::EKHMChartTargetUnits value)
{
    using E = ZChart::KHM::EKHMChartTargetUnits;
    using R = LM::TranslateRegistry;
    if (value == E::MHZ)
        return R::instance()->text(R::UNITS_MEGA_HERTZ);
    return EnumPrinterSupport::unknownValue("enum ZChart::KHM::EKHMChartTargetUnits",
                                            QString::number(static_cast<uint16_t>(value)));
}

} // namespace ZCore
