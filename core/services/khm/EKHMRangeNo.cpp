#include "EKHMRangeNo.h"

namespace ZCore {

QString EnumPrinter<ZData::KHM::EKHMRangeNo>::toString(ZData::KHM::EKHMRangeNo value)
{
    using R = ZData::KHM::EKHMRangeNo;
    switch (value) {
    case R::FIRST: return QStringLiteral("EKHMRangeNo::FIRST");
    case R::SECOND: return QStringLiteral("EKHMRangeNo::SECOND");
    case R::THIRD: return QStringLiteral("EKHMRangeNo::THIRD");
    case R::FOURTH: return QStringLiteral("EKHMRangeNo::FOURTH");
    }
    return EnumPrinterSupport::unknownValue("enum ZData::KHM::EKHMRangeNo",
                                            QString::number(static_cast<uint8_t>(value)));
}

} // namespace ZCore
