#include "EKHMChartType.h"

namespace ZCore {

QString EnumPrinter<ZChart::KHM::EKHMChartType>::toString(ZChart::KHM::EKHMChartType value)
{
    using E = ZChart::KHM::EKHMChartType;
    if (value == E::SPECTRUM)
        return qtTrId("ql_chart_type_khm_spectrum");
    return EnumPrinterSupport::unknownValue("enum ZChart::KHM::EKHMChartType",
                                            QString::number(static_cast<uint16_t>(value)));
}

} // namespace ZCore
