#include "EKHMThroughDrop.h"

namespace ZCore {

QString EnumPrinter<ZData::KHM::EKHMThroughDrop>::toString(ZData::KHM::EKHMThroughDrop value)
{
    using D = ZData::KHM::EKHMThroughDrop;
    switch (value) {
    case D::RANGE_CHANGED: return QStringLiteral("EKHMThroughDrop::RANGE_CHANGED");
    case D::MODE_CHANGED: return QStringLiteral("EKHMThroughDrop::MODE_CHANGED");
    case D::OUTPUT_CHANGED: return QStringLiteral("EKHMThroughDrop::OUTPUT_CHANGED");
    case D::LINK_CLOSED: return QStringLiteral("EKHMThroughDrop::LINK_CLOSED");
    }
    return EnumPrinterSupport::unknownValue("enum ZData::KHM::EKHMThroughDrop",
                                            QString::number(static_cast<uint8_t>(value)));
}

} // namespace ZCore
