/*
 * Turns a calibration type into its qualified name for printing. Only the five named values have a
 * text: a combination such as OPEN with SHORT, 1 | 2 = 3, leaves the switch and is printed as
 * unknown value 3.
 */
#include "EJNXCalibrationType.h"

namespace ZCore {

QString EnumPrinter<ZData::JNX::EJNXCalibrationType>::toString(ZData::JNX::EJNXCalibrationType value)
{
    using T = ZData::JNX::EJNXCalibrationType;
    switch (value) {
    case T::FACTORY: return QStringLiteral("EJNXCalibrationType::FACTORY");
    case T::OPEN: return QStringLiteral("EJNXCalibrationType::OPEN");
    case T::SHORT: return QStringLiteral("EJNXCalibrationType::SHORT");
    case T::LOAD: return QStringLiteral("EJNXCalibrationType::LOAD");
    case T::FULL: return QStringLiteral("EJNXCalibrationType::FULL");
    }
    return EnumPrinterSupport::unknownValue("enum ZData::JNX::EJNXCalibrationType",
                                            QString::number(static_cast<uint>(value)));
}

} // namespace ZCore
