#include "SWBQDeviceParams.h"

#include "core/common/modules/OptionKeyHash.h"
#include "core/managers/dm/dp/DPParseBW.h"

namespace ZData {
namespace WBQ {

SWBQDeviceParams::SWBQDeviceParams() {}

SWBQDeviceParams::~SWBQDeviceParams() {}

QString SWBQDeviceParams::tag() const
{
    static const QString the_tag = QStringLiteral("SWBQDeviceParams");
    return the_tag;
}

void SWBQDeviceParams::clearData()
{
    _bandwidths.clear();
}

DP::DPResult SWBQDeviceParams::parse(const QStringRef& key, const QVector<QStringRef>& values)
{
    if (key.isEmpty())
        return DP::DPResult();
    // ---- traces block: the bandwidths option ----
    const quint32 id = ZCore::UtilityModules::Generics::optionKeyHash(key);
    if (id == static_cast<quint32>(EDeviceOptions::BANDWIDTH))
        return DP::DPParseBW::parse(values, _bandwidths);
    return DP::DPResult();
}

const QVector<float>& SWBQDeviceParams::getBandwidths() const
{
    return _bandwidths;
}

} // namespace WBQ
} // namespace ZData
