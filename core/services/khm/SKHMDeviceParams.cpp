#include "SKHMDeviceParams.h"

namespace ZData {
namespace KHM {

SKHMDeviceParams::SKHMDeviceParams() {}

SKHMDeviceParams::~SKHMDeviceParams() {}

QString SKHMDeviceParams::tag() const
{
    static const QString the_tag = QStringLiteral("SKHMDeviceParams");
    return the_tag;
}

void SKHMDeviceParams::clearData() {}

DP::DPResult SKHMDeviceParams::parse(const QStringRef&, const QVector<QStringRef>&)
{
    return DP::DPResult();
}

} // namespace KHM
} // namespace ZData
