#include "SWBQDeviceParams.h"

namespace ZData {
namespace WBQ {

SWBQDeviceParams::SWBQDeviceParams() {}

SWBQDeviceParams::~SWBQDeviceParams() {}

QString SWBQDeviceParams::tag() const
{
    static const QString the_tag = QStringLiteral("SWBQDeviceParams");
    return the_tag;
}

void SWBQDeviceParams::clearData() {}

DP::DPResult SWBQDeviceParams::parse(const QStringRef&, const QVector<QStringRef>&)
{
    return DP::DPResult();
}

} // namespace WBQ
} // namespace ZData
