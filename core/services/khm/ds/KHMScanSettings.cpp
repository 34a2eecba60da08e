#include "KHMScanSettings.h"

#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/ds/KHMScanGenerator.h"

#include <QDebug>
#include <algorithm>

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
    int ranges = 0;
    while (ranges < RANGES_COUNT && _khm_ds.getRangeSliced(EKHMRangeNo(ranges)))
        ++ranges;
    const int ranges_settings_count = std::min(settings.beginReadArray(kRanges), ranges);
    for (int i = 0; i < ranges_settings_count; ++i) {
        settings.setArrayIndex(unsigned(i));
        _khm_ds.getRangeSliced(EKHMRangeNo(i))->restoreSettings(settings);
    }
    settings.endArray();
    // A range missing from a profile edited by hand would sweep a zero span
    // at the lowest frequency and be saved so: it takes its default, as a
    // stored range of too small a span does, and is saved with it.
    if (ranges_settings_count < ranges) {
        qWarning().noquote() << _khm_ds.tag()
                             << QStringLiteral(">> the profile holds %1 of the %2 scan ranges, the others take "
                                               "their defaults")
                                    .arg(ranges_settings_count)
                                    .arg(ranges);
        ZCore::ZSettings defaults;
        for (int i = ranges_settings_count; i < ranges; ++i) {
            writeDefaultRange(defaults, i);
            _khm_ds.getRangeSliced(EKHMRangeNo(i))->restoreSettings(defaults);
        }
    }
}

} // namespace DS
} // namespace KHM
} // namespace ZData
