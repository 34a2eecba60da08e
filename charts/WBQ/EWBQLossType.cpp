#include "EWBQLossType.h"

#include "core/managers/lm/TranslateRegistry.h"

namespace ZCore {

QString EnumPrinter<ZChart::WBQ::EWBQLossType>::toString(ZChart::WBQ::EWBQLossType value)
{
    using L = ZChart::WBQ::EWBQLossType;
    using R = LM::TranslateRegistry;
    switch (value) {
    case L::LOSS_DB: return R::instance()->text(R::UNITS_DECIBEL);
    case L::LOSS_DB_PER_METER: return R::instance()->text(R::UNITS_DECIBEL_PER_METER);
    }
    return EnumPrinterSupport::unknownValue("enum ZChart::WBQ::EWBQLossType",
                                            QString::number(static_cast<uint16_t>(value)));
}

} // namespace ZCore
