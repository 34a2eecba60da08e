#include "SNullDeviceParams.h"

namespace ZData {
namespace NullImpl {

SNullDeviceParams::SNullDeviceParams() {}

SNullDeviceParams::~SNullDeviceParams() {}

QString SNullDeviceParams::tag() const
{
    static const QString the_tag = QStringLiteral("SNullDeviceParams");
    return the_tag;
}

void SNullDeviceParams::clearData() {}

DP::DPResult SNullDeviceParams::parse(const QStringRef&, const QVector<QStringRef>&)
{
    return DP::DPResult();
}

} // namespace NullImpl
} // namespace ZData
