#include "EKHMMarkType.h"

namespace ZCore {

QString EnumPrinter<ZChart::KHM::EKHMMarkType>::toString(ZChart::KHM::EKHMMarkType value)
{
    using E = ZChart::KHM::EKHMMarkType;
    switch (value) {
    case E::TRACE: return qtTrId("ql_mark_type_trace");
    case E::MIN_VALUE: return qtTrId("ql_mark_type_min_value");
    case E::MAX_VALUE: return qtTrId("ql_mark_type_max_value");
    }
    return EnumPrinterSupport::unknownValue("enum ZChart::KHM::EKHMMarkType",
                                            QString::number(static_cast<uint16_t>(value)));
}

} // namespace ZCore
