/*
 * Gives each chart type its translated title and, for the types that can be switched to, a button
 * name. Texts are looked up at each call, so they follow the translation installed at that moment.
 */
#include "EMYBChartType.h"

namespace ZCore {

namespace {

using E = ZChart::MYB::EMYBChartType;

QString unknown(E value)
{
    // The number is part of the text, so a value of 0xFFFF shows up as 65535.
    return EnumPrinterSupport::unknownValue("enum ZChart::MYB::EMYBChartType",
                                            QString::number(static_cast<uint16_t>(value)));
}

} // namespace

QString EnumPrinter<ZChart::MYB::EMYBChartType>::toString(ZChart::MYB::EMYBChartType value)
{
    switch (value) {
    case E::SPECTRUM:
        return qtTrId("ql_chart_type_myb_spectrum");
    case E::OSCILL:
        return qtTrId("ql_chart_type_myb_oscill");
    case E::ALTIMETER:
        return qtTrId("ql_chart_type_myb");
    case E::PRESSURE:
        return qtTrId("ql_chart_type_myb_pressure");
    case E::TEMPERATURE:
        return qtTrId("ql_chart_type_myb_temperature");
    case E::CALIB:
        return qtTrId("ql_chart_type_myb_calib");
    // END is a bound and not a type. It leaves the switch and, like a number outside the enum,
    // ends in unknown().
    case E::END:
        break;
    }
    return unknown(value);
}

QString EnumPrinter<ZChart::MYB::EMYBChartType>::toSwitchString(ZChart::MYB::EMYBChartType value)
{
    switch (value) {
    case E::SPECTRUM:
        return qtTrId("ql_chart_type_switch_myb_spectrum");
    case E::OSCILL:
        return qtTrId("ql_chart_type_switch_myb_oscill");
    case E::PRESSURE:
        return qtTrId("ql_chart_type_switch_myb_pressure");
    case E::TEMPERATURE:
        return qtTrId("ql_chart_type_switch_myb_temperature");
    // Catches ALTIMETER, CALIB and END, which have no button name.
    default:
        break;
    }
    return unknown(value);
}

} // namespace ZCore
