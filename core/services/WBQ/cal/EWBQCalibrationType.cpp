#include "EWBQCalibrationType.h"

namespace ZCore {

QString EnumPrinter<ZData::WBQ::EWBQCalibrationType>::toString(ZData::WBQ::EWBQCalibrationType value)
{
    using T = ZData::WBQ::EWBQCalibrationType;
    switch (value) {
    case T::FACTORY: return QStringLiteral("EWBQCalibrationType::FACTORY");
    case T::OPEN: return QStringLiteral("EWBQCalibrationType::OPEN");
    case T::SHORT: return QStringLiteral("EWBQCalibrationType::SHORT");
    case T::LOAD: return QStringLiteral("EWBQCalibrationType::LOAD");
    case T::BASIC: return QStringLiteral("EWBQCalibrationType::BASIC");
    case T::THROUGH: return QStringLiteral("EWBQCalibrationType::THROUGH");
    case T::FULL: return QStringLiteral("EWBQCalibrationType::FULL");
    }
    return EnumPrinterSupport::unknownValue("enum ZData::WBQ::EWBQCalibrationType",
                                            QString::number(static_cast<uint>(value)));
}

} // namespace ZCore
