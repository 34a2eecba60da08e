/*
 * Gives a channel choice its text; the switch has no default, so a value outside the enum drops
 * out of it and is printed as a number.
 */
#include "EWBQScanChannels.h"

namespace ZCore {

QString EnumPrinter<ZData::WBQ::EWBQScanChannels>::toString(ZData::WBQ::EWBQScanChannels value)
{
    using C = ZData::WBQ::EWBQScanChannels;
    switch (value) {
    case C::BOTH: return QStringLiteral("S11, S21");
    case C::S11: return QStringLiteral("S11");
    case C::S21: return QStringLiteral("S21");
    }
    return EnumPrinterSupport::unknownValue("enum ZData::WBQ::EWBQScanChannels",
                                            QString::number(static_cast<uint16_t>(value)));
}

} // namespace ZCore
