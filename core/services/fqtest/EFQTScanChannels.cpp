#include "EFQTScanChannels.h"

namespace ZCore {

QString EnumPrinter<ZData::FQT::EFQTScanChannels>::toString(ZData::FQT::EFQTScanChannels value)
{
    using E = ZData::FQT::EFQTScanChannels;
    switch (value) {
    case E::Reflected:
        return QStringLiteral("Reflected");
    case E::Incident:
        return QStringLiteral("Incident");
    case E::Transmitted:
        return QStringLiteral("Transmitted");
    }
    return EnumPrinterSupport::unknownValue("enum ZData::FQT::EFQTScanChannels",
                                            QString::number(static_cast<uint16_t>(value)));
}

} // namespace ZCore
