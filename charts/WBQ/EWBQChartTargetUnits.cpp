#include "EWBQChartTargetUnits.h"

#include "core/managers/lm/TranslateRegistry.h"

namespace ZCore {

QString EnumPrinter<ZChart::WBQ::EWBQChartTargetUnits>::toString(ZChart::WBQ::EWBQChartTargetUnits value)
{
    using U = ZChart::WBQ::EWBQChartTargetUnits;
    using R = LM::TranslateRegistry;
    switch (value) {
    case U::FREQUENCY: return R::instance()->text(R::UNITS_MEGA_HERTZ);
    case U::TIME: return R::instance()->text(R::UNITS_NANO_SECOND);
    case U::DISTANCE: return R::instance()->text(R::UNITS_METER);
    }
    return EnumPrinterSupport::unknownValue("enum ZChart::WBQ::EWBQChartTargetUnits",
                                            QString::number(static_cast<uint16_t>(value)));
}

} // namespace ZCore
