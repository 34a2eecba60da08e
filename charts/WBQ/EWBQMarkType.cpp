#include "EWBQMarkType.h"

namespace ZCore {

QString EnumPrinter<ZChart::WBQ::EWBQMarkType>::toString(ZChart::WBQ::EWBQMarkType value)
{
    using T = ZChart::WBQ::EWBQMarkType;
    switch (value) {
    case T::TRACE: return qtTrId("ql_mark_type_trace");
    case T::RE_IM: return qtTrId("ql_mark_type_re_im");
    case T::MAG: return qtTrId("ql_mark_type_mag");
    case T::LMAG: return qtTrId("ql_mark_type_lmag");
    case T::SWR: return qtTrId("ql_mark_type_swr");
    case T::IMPED: return qtTrId("ql_mark_type_imped");
    case T::ADMIT: return qtTrId("ql_mark_type_admit");
    case T::LOSS: return qtTrId("ql_mark_type_loss");
    case T::DTF_POINT: return qtTrId("ql_mark_type_dtf_point");
    case T::DTF_PEAK: return qtTrId("ql_mark_type_dtf_peak");
    case T::MIN_VALUE: return qtTrId("ql_mark_type_min_value");
    case T::MAX_VALUE: return qtTrId("ql_mark_type_max_value");
    }
    return EnumPrinterSupport::unknownValue("enum ZChart::WBQ::EWBQMarkType",
                                            QString::number(static_cast<uint16_t>(value)));
}

} // namespace ZCore
