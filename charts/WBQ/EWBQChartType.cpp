#include "EWBQChartType.h"

namespace ZCore {

QString EnumPrinter<ZChart::WBQ::EWBQChartType>::toString(ZChart::WBQ::EWBQChartType value)
{
    using T = ZChart::WBQ::EWBQChartType;
    switch (value) {
    case T::SMITH: return qtTrId("ql_chart_type_smith");
    case T::POLAR: return qtTrId("ql_chart_type_polar");
    case T::LIN_PHASE: return qtTrId("ql_chart_type_phase");
    case T::LIN_MAG: return qtTrId("ql_chart_type_lin_mag");
    case T::LOG_MAG: return qtTrId("ql_chart_type_log_mag");
    case T::SWR: return qtTrId("ql_chart_type_swr");
    case T::DTF: return qtTrId("ql_chart_type_dtf");
    case T::LOSS: return qtTrId("ql_chart_type_loss");
    case T::UNWRAP_PHASE: return qtTrId("ql_chart_type_unwrap_phase");
    case T::GROUP_DELAY: return qtTrId("ql_chart_type_group_delay");
    case T::IMP_ABS: return qtTrId("ql_chart_type_imp_abs");
    case T::IMP_RE: return qtTrId("ql_chart_type_imp_re");
    case T::IMP_IM: return qtTrId("ql_chart_type_imp_im");
    case T::END:
    case T::NONE: break;
    }
    return EnumPrinterSupport::unknownValue("enum ZChart::WBQ::EWBQChartType",
                                            QString::number(static_cast<uint16_t>(value)));
}

} // namespace ZCore
