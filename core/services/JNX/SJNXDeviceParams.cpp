#include "SJNXDeviceParams.h"

namespace ZData {
namespace JNX {

SJNXDeviceParams::SJNXDeviceParams() {}

SJNXDeviceParams::~SJNXDeviceParams() {}

QString SJNXDeviceParams::tag() const
{
    static const QString the_tag = QStringLiteral("SJNXDeviceParams");
    return the_tag;
}

void SJNXDeviceParams::clearData() {}

DP::DPResult SJNXDeviceParams::parse(const QStringRef&, const QVector<QStringRef>&)
{
    return DP::DPResult();
}

} // namespace JNX
} // namespace ZData
