#include "EJNXChartType.h"

namespace ZChart {
namespace JNX {

WBQ::EWBQChartType wbqTwin(EJNXChartType type)
{
    using W = WBQ::EWBQChartType;
    switch (type) {
    case EJNXChartType::SMITH: return W::SMITH;
    case EJNXChartType::POLAR: return W::POLAR;
    case EJNXChartType::LIN_PHASE: return W::LIN_PHASE;
    case EJNXChartType::LIN_MAG: return W::LIN_MAG;
    case EJNXChartType::LOG_MAG: return W::LOG_MAG;
    case EJNXChartType::SWR: return W::SWR;
    case EJNXChartType::DTF: return W::DTF;
    case EJNXChartType::LOSS: return W::LOSS;
    case EJNXChartType::IMP_ABS: return W::IMP_ABS;
    case EJNXChartType::IMP_RE: return W::IMP_RE;
    case EJNXChartType::IMP_IM: return W::IMP_IM;
    case EJNXChartType::END:
    case EJNXChartType::NONE: break;
    }
    return W::NONE;
}

} // namespace JNX
} // namespace ZChart

namespace ZCore {

QString EnumPrinter<ZChart::JNX::EJNXChartType>::toString(ZChart::JNX::EJNXChartType value)
{
    const ZChart::WBQ::EWBQChartType twin = ZChart::JNX::wbqTwin(value);
    if (twin != ZChart::WBQ::EWBQChartType::NONE)
        return EnumPrinter<ZChart::WBQ::EWBQChartType>::toString(twin);
    return EnumPrinterSupport::unknownValue("enum ZChart::JNX::EJNXChartType",
                                            QString::number(static_cast<uint16_t>(value)));
}

} // namespace ZCore
