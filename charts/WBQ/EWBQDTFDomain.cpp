#include "EWBQDTFDomain.h"

#include "core/managers/lm/TranslateRegistry.h"

namespace ZCore {

namespace {

QString unknownDomain(ZChart::WBQ::EWBQDTFDomain value)
{
    return EnumPrinterSupport::unknownValue("enum ZChart::WBQ::EWBQDTFDomain",
                                            QString::number(static_cast<uint16_t>(value)));
}

} // namespace

QString EnumPrinter<ZChart::WBQ::EWBQDTFDomain>::toString(ZChart::WBQ::EWBQDTFDomain value)
{
    using D = ZChart::WBQ::EWBQDTFDomain;
    switch (value) {
    case D::TIME: return qtTrId("ql_dtf_time");
    case D::DISTANCE: return qtTrId("ql_dtf_distance");
    }
    return unknownDomain(value);
}

QString EnumPrinter<ZChart::WBQ::EWBQDTFDomain>::toUnitString(ZChart::WBQ::EWBQDTFDomain value)
{
    using D = ZChart::WBQ::EWBQDTFDomain;
    using R = LM::TranslateRegistry;
    switch (value) {
    case D::TIME: return R::instance()->text(R::UNITS_NANO_SECOND);
    case D::DISTANCE: return R::instance()->text(R::UNITS_METER);
    }
    return unknownDomain(value);
}

} // namespace ZCore
