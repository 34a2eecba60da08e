/*
 * Turns device options, given as a key and value strings, into the scan range, presets count and
 * bandwidth list that services such as the data scan read. parse picks the parser by the key's
 * hash. The parsers exist only between loadResources and unloadResources, and unloading clears the
 * parsed values too.
 */
#include "SJNXDeviceParams.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/OptionKeyHash.h"

#include <QDebug>

namespace ZData {
namespace JNX {

SJNXDeviceParams::SJNXDeviceParams()
{
    SJNXDeviceParams::unloadResources();
}

SJNXDeviceParams::~SJNXDeviceParams() {}

QString SJNXDeviceParams::tag() const
{
    static const QString the_tag = QStringLiteral("SJNXDeviceParams");
    return the_tag;
}

void SJNXDeviceParams::loadResources()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXDeviceParams::loadResources..";
    _p_sr = std::make_unique<DP::DPParseSR>();
    _p_pr = std::make_unique<DP::DPParsePR>();
    _p_bw = std::make_unique<DP::DPParseBW>();
}

void SJNXDeviceParams::unloadResources()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXDeviceParams::unloadResources..";
    _p_sr.reset();
    _p_pr.reset();
    _p_bw.reset();
    clearData();
}

// Resets the limits to unset rather than zero, so a reader can tell a missing value from a
// reported one.
void SJNXDeviceParams::clearData()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXDeviceParams::clearData..";
    _scan_range_min.reset();
    _scan_range_max.reset();
    _presets_count.reset();
    _bandwidths.clear();
}

DP::DPResult SJNXDeviceParams::parse(const QStringRef& key, const QVector<QStringRef>& values)
{
    // An empty key, like an unknown one, gives a default DPResult and leaves the stored values
    // untouched.
    if (key.isEmpty())
        return DP::DPResult();
    // Without its parser (preset not loaded) an option cannot be taken.
    switch (EDeviceOptions(ZCore::UtilityModules::Generics::optionKeyHash(key))) {
    case EDeviceOptions::BANDWIDTH:
        if (!Z_ASSERT_PTR(_p_bw))
            return DP::DPResult();
        // The parser writes straight into the member it is handed.
        return _p_bw->parse(values, _bandwidths);
    case EDeviceOptions::PRESETS_COUNT:
        if (!Z_ASSERT_PTR(_p_pr))
            return DP::DPResult();
        return _p_pr->parse(values, _presets_count);
    case EDeviceOptions::SCAN_RANGE:
        if (!Z_ASSERT_PTR(_p_sr))
            return DP::DPResult();
        return _p_sr->parse(values, _scan_range_min, _scan_range_max);
    default:
        return DP::DPResult();
    }
}

} // namespace JNX
} // namespace ZData
