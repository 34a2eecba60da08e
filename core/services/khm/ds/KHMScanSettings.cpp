#include "KHMScanSettings.h"

#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/ds/KHMScanGenerator.h"

#include <QDebug>
#include <QStringList>

namespace ZData {
namespace KHM {
namespace DS {

namespace {

constexpr int RANGES_COUNT = SKHMDataScan::RANGES_COUNT;

const QString kRanges = QStringLiteral("ranges");
const QString kStartHz = QStringLiteral("start_hz");
const QString kStopHz = QStringLiteral("stop_hz");
const QString kBWIndex = QStringLiteral("bw_index");
const QString kScanMode = QStringLiteral("scan_mode");
const QString kRFIIndex = QStringLiteral("rfi_index");

struct TDefaultRange {
    quint64 start_hz;
    quint64 stop_hz;
};

const TDefaultRange kDefaultRanges[RANGES_COUNT] = {
    {24000000ULL, 1000000000ULL},
    {1200000000ULL, 4000000000ULL},
    {4100000000ULL, 7200000000ULL},
    {7500000000ULL, 9000000000ULL},
};

// The keys of range i as a new profile has them.
void writeDefaultRange(ZCore::ZSettings& settings, int i)
{
    settings.setValue(kStartHz, kDefaultRanges[i].start_hz);
    settings.setValue(kStopHz, kDefaultRanges[i].stop_hz);
    settings.setValue(kBWIndex, quint16(0));
    settings.setValue(kScanMode, quint16(0));
    settings.setValue(kRFIIndex, quint16(1));
}

QString scanGroup()
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Scan);
}

} // namespace

KHMScanSettings::KHMScanSettings(SKHMDataScan& khm_ds)
    : _khm_ds(khm_ds)
{
}

bool KHMScanSettings::restoreCanRun()
{
    _restore_waiting = !_device_params_parsed;
    return !_restore_waiting;
}

void KHMScanSettings::generateDefaults(ZCore::ZSettings& settings) const
{
    KHMScanGenerator* generator = _khm_ds.getScanGenerator();
    settings.beginGroup(scanGroup());
    if (generator)
        generator->generateDefaultSettings(settings);
    settings.beginWriteArray(kRanges);
    for (int i = 0; i < RANGES_COUNT; ++i) {
        settings.setArrayIndex(unsigned(i));
        writeDefaultRange(settings, i);
        if (KHMRangeSliced* range = _khm_ds.getRangeSliced(EKHMRangeNo(i)))
            range->generateDefaultSettings(settings);
    }
    settings.endArray();
    settings.endGroup();
}

void KHMScanSettings::save(ZCore::ZSettings& settings) const
{
    KHMScanGenerator* generator = _khm_ds.getScanGenerator();
    settings.beginGroup(scanGroup());
    if (generator)
        generator->saveSettings(settings);
    settings.beginWriteArray(kRanges);
    for (int i = 0; i < RANGES_COUNT; ++i) {
        KHMRangeSliced* range = _khm_ds.getRangeSliced(EKHMRangeNo(i));
        if (!range)
            break;
        settings.setArrayIndex(unsigned(i));
        range->saveSettings(settings);
    }
    settings.endArray();
    settings.endGroup();
}

void KHMScanSettings::restore(ZCore::ZSettings& settings) const
{
    settings.beginGroup(scanGroup());
    if (KHMScanGenerator* generator = _khm_ds.getScanGenerator())
        generator->restoreSettings(settings);
    restoreRanges(settings);
    settings.endGroup();
}

void KHMScanSettings::restoreRanges(ZCore::ZSettings& settings) const
{
    // An entry is found by its index, not by its place: one missing from a
    // profile edited by hand must not shift the others.
    settings.beginReadArray(kRanges);
    bool stored[RANGES_COUNT] = {};
    for (int i = 0; i < RANGES_COUNT; ++i)
        stored[i] = settings.typeOf(QString::number(i)) == YAML::NodeType::Map;
    QStringList missing;
    for (int i = 0; i < RANGES_COUNT; ++i) {
        KHMRangeSliced* range = _khm_ds.getRangeSliced(EKHMRangeNo(i));
        if (!range)
            break;
        if (stored[i]) {
            settings.setArrayIndex(unsigned(i));
            range->restoreSettings(settings);
            continue;
        }
        // A missing range would sweep a zero span at the lowest frequency
        // and be saved so: it takes its own default, as a stored range of
        // too small a span does, and is saved with it.
        missing << ZCore::EnumPrinter<EKHMRangeNo>::toString(EKHMRangeNo(i));
        ZCore::ZSettings defaults;
        writeDefaultRange(defaults, i);
        range->restoreSettings(defaults);
    }
    settings.endArray();
    if (!missing.isEmpty()) {
        qWarning().noquote() << _khm_ds.tag()
                             << QStringLiteral(">> scan ranges missing from the profile take their defaults: %1")
                                    .arg(missing.join(QStringLiteral(", ")));
    }
}

} // namespace DS
} // namespace KHM
} // namespace ZData
