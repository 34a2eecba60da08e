#include "SWBQDeviceParams.h"

#include "core/common/EDeviceOptions.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/OptionKeyHash.h"
#include "core/managers/dm/dp/DPParseBW.h"
#include "core/managers/dm/dp/DPParsePR.h"
#include "core/managers/dm/dp/DPParseSR.h"

#include <QDebug>

namespace ZData {
namespace WBQ {

SWBQDeviceParams::SWBQDeviceParams()
{
    releaseResources();
}

SWBQDeviceParams::~SWBQDeviceParams()
{
    delete _p_sr;
    delete _p_pr;
    delete _p_bw;
}

QString SWBQDeviceParams::tag() const
{
    static const QString the_tag = QStringLiteral("SWBQDeviceParams");
    return the_tag;
}

void SWBQDeviceParams::clearData()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDeviceParams::clearData..";
    _scan_range_min.reset();
    _scan_range_max.reset();
    _presets_count.reset();
    _bandwidths.clear();
}

void SWBQDeviceParams::loadResources()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDeviceParams::loadResources..";
    if (!_p_sr)
        _p_sr = new DP::DPParseSR();
    if (!_p_pr)
        _p_pr = new DP::DPParsePR();
    if (!_p_bw)
        _p_bw = new DP::DPParseBW();
}

void SWBQDeviceParams::unloadResources()
{
    releaseResources();
}

// Not virtual: the constructor runs it too.
void SWBQDeviceParams::releaseResources()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQDeviceParams::unloadResources..";
    delete _p_sr;
    _p_sr = nullptr;
    delete _p_pr;
    _p_pr = nullptr;
    delete _p_bw;
    _p_bw = nullptr;
    clearData();
}

// The option id is the hash of the key; the WBQ family knows three options.
// The parsers exist while the WBQ preset is loaded; without one its option
// cannot be parsed and is refused.
DP::DPResult SWBQDeviceParams::parse(const QStringRef& key, const QVector<QStringRef>& values)
{
    if (key.isEmpty())
        return {};

    // The instrument's text is outside input: each option is parsed into
    // locals and stored only when it parsed whole; a refused option leaves
    // nothing of its values, nor of an earlier reply's, behind.
    std::optional<quint64> minimum;
    std::optional<quint64> maximum;
    std::optional<quint32> count;
    QVector<float> bandwidths;
    DP::DPResult result;
    switch (static_cast<EDeviceOptions>(ZCore::UtilityModules::Generics::optionKeyHash(key))) {
    case EDeviceOptions::SCAN_RANGE:
        if (Z_ASSERT_PTR(_p_sr))
            result = _p_sr->parse(values, minimum, maximum);
        _scan_range_min = result.ok ? minimum : std::nullopt;
        _scan_range_max = result.ok ? maximum : std::nullopt;
        break;
    case EDeviceOptions::PRESETS_COUNT:
        if (Z_ASSERT_PTR(_p_pr))
            result = _p_pr->parse(values, count);
        _presets_count = result.ok ? count : std::nullopt;
        break;
    // In hertz, in the device's order.
    case EDeviceOptions::BANDWIDTH:
        if (Z_ASSERT_PTR(_p_bw))
            result = _p_bw->parse(values, bandwidths);
        if (result.ok && !isAddressable(bandwidths))
            result = {};
        _bandwidths = result.ok ? bandwidths : QVector<float>();
        break;
    default:
        // Not a WBQ option: nothing is stored.
        return {};
    }
    if (!result.ok) {
        qWarning().noquote() << tag() << ">> refused values of device param " + key.toString()
                + ", its stored values are cleared";
        return {};
    }
    return result;
}

bool SWBQDeviceParams::isAddressable(const QVector<float>& bandwidths) const
{
    if (bandwidths.size() <= MAX_BANDWIDTHS)
        return true;
    qWarning().noquote() << tag()
                         << QStringLiteral(">> the device lists %1 bandwidths, more than the %2 a scan request "
                                           "can address")
                                .arg(bandwidths.size())
                                .arg(MAX_BANDWIDTHS);
    return false;
}

const std::optional<quint64>& SWBQDeviceParams::getScanRangeMin() const
{
    return _scan_range_min;
}

const std::optional<quint64>& SWBQDeviceParams::getScanRangeMax() const
{
    return _scan_range_max;
}

const std::optional<quint32>& SWBQDeviceParams::getPresetsCount() const
{
    return _presets_count;
}

const QVector<float>& SWBQDeviceParams::getBandwidths() const
{
    return _bandwidths;
}

} // namespace WBQ
} // namespace ZData
