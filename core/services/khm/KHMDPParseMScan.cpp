#include "KHMDPParseMScan.h"

namespace ZData {
namespace KHM {
namespace DP {

KHMDPParseMScan::~KHMDPParseMScan() {}

QString KHMDPParseMScan::tag() const
{
    static const QString the_tag = QStringLiteral("KHMDPParseMScan");
    return the_tag;
}

ZData::DP::DPResult KHMDPParseMScan::parse(const QVector<QStringRef>& values, bool& multi_scan)
{
    ZData::DP::DPResult result;
    if (values.isEmpty())
        return result;
    multi_scan = false;
    bool ok = false;
    const short value = values.first().toShort(&ok, 10);
    if (!ok)
        return result;
    multi_scan = value > 0;
    result.option = EDeviceOptions::MSCAN;
    result.ok = true;
    return result;
}

} // namespace DP
} // namespace KHM
} // namespace ZData
