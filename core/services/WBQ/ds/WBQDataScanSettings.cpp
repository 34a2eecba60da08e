/*
 * Carries the scan settings between a scan and the scan group of a settings profile. valuesOf()
 * takes a snapshot of the scan, write() stores such a snapshot and read() builds one from the
 * profile. Where a key is absent, read() falls back on the initial values of TValues. Point count,
 * delay, averaging window and reference resistance are also bounded to what the page offers, with
 * a warning when one has to move.
 */
#include "WBQDataScanSettings.h"

#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/ds/WBQScanCWMode.h"
#include "core/services/WBQ/ds/WBQScanPostProcess.h"
#include "core/services/abstract/AScanAccumulator.h"

#include <QDebug>

namespace ZData {
namespace WBQ {
namespace DS {

namespace {

// Both write() and read() use these names as keys. Renaming one cuts off the values already stored
// in profiles, and read() would then return the default.
const QString kStartHz = QStringLiteral("start_hz");
const QString kEndHz = QStringLiteral("end_hz");
const QString kPointsAmount = QStringLiteral("points_amount");
const QString kElDelayValue = QStringLiteral("el_delay_value");
const QString kElDelayEnabled = QStringLiteral("el_delay_enabled");
const QString kCwModeValueHz = QStringLiteral("cw_mode_value_hz");
// Explains the window size to somebody who opens the profile; write() stores it and read() ignores
// it.
const QString kTimeAvgNote = QStringLiteral("time_avg_window_size_NOTE");
const QString kTimeAvgWindowSize = QStringLiteral("time_avg_window_size");
const QString kTimeAvgEnabled = QStringLiteral("time_avg_enabled");
const QString kRefResistValue = QStringLiteral("ref_resist_value");
const QString kRefResistEnabled = QStringLiteral("ref_resist_enabled");
const char* const kTimeAvgNoteText = "Amount of scan passes to calculate an average series (1-100)";

QString scanGroup()
{
    // One source for the group name, so that write() and read() cannot end up in different groups.
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Scan);
}

// A stored number taken into what the scan page offers, with one warning
// when it had to move.
template <typename T>
T fittedToPage(const QString& key, T stored, T lo, T hi)
{
    // A stored point count of 1 with bounds 2 and 1000 gives 2 and a warning; 500 passes silently.
    // lo must not exceed hi, so read() needs a max_points of at least 2.
    const T taken = qBound(lo, stored, hi);
    if (taken != stored)
        qWarning().noquote() << QStringLiteral("WBQDataScanSettings >> %1 %2 in the profile is outside %3 .. %4, %5 taken")
                                    .arg(key)
                                    .arg(stored)
                                    .arg(lo)
                                    .arg(hi)
                                    .arg(taken);
    return taken;
}

} // namespace

WBQDataScanSettings::TValues WBQDataScanSettings::valuesOf(const SWBQDataScan& scan)
{
    TValues values;
    // Without a sliced range, the start, stop and point count keep the initial values of TValues.
    if (const WBQRangeSliced* scan_range = scan.getRangeSliced()) {
        values.start_hz = scan_range->getStart().hz();
        values.stop_hz = scan_range->getStop().hz();
        values.points = scan_range->getPoints();
    }
    values.el_delay_ps = scan.getElDelayValue();
    // Value and switch are kept apart, so a delay that is switched off still keeps its number in
    // the profile. The averaging window and the reference resistance work the same way.
    values.el_delay_enabled = scan.isElDelayApplied();
    values.cw_hz = scan.getCWModeValue()->hz();
    values.window_size = scan.getTimeAvgWindowSize();
    values.time_avg_enabled = scan.isTimeAvgEnabled();
    values.ref_resist = scan.getRefResistValue();
    values.ref_resist_enabled = scan.isRefResistApplied();
    return values;
}

void WBQDataScanSettings::write(ZCore::ZSettings& settings, const TValues& values, bool with_range)
{
    // No return may come between here and endGroup(), or the caller's settings object would be
    // left inside the group.
    settings.beginGroup(scanGroup());
    // When the range is left out, its three keys are not touched, and a range stored earlier stays
    // in the profile.
    if (with_range) {
        settings.setValue(kStartHz, values.start_hz);
        settings.setValue(kEndHz, values.stop_hz);
        settings.setValue(kPointsAmount, values.points);
    }
    settings.setValue(kElDelayValue, values.el_delay_ps);
    settings.setValue(kElDelayEnabled, values.el_delay_enabled);
    // Whole hertz: the value may come from a page as any double.
    settings.setValue(kCwModeValueHz, WBQScanCWMode::wholeHertz(values.cw_hz));
    settings.setValue(kTimeAvgNote, kTimeAvgNoteText);
    settings.setValue(kTimeAvgWindowSize, values.window_size);
    settings.setValue(kTimeAvgEnabled, values.time_avg_enabled);
    settings.setValue(kRefResistValue, values.ref_resist);
    settings.setValue(kRefResistEnabled, values.ref_resist_enabled);
    settings.endGroup();
}

WBQDataScanSettings::TValues WBQDataScanSettings::read(ZCore::ZSettings& settings, quint32 max_points)
{
    TValues values;
    settings.beginGroup(scanGroup());
    // Frequencies and the CW value are stored as whole hertz.
    values.start_hz = double(settings.value<quint64>(kStartHz, quint64(values.start_hz)));
    // 64 bits are needed because a 32-bit count of hertz ends near 4.29 GHz. A double holds whole
    // numbers exactly up to 2^53, so the conversion back loses nothing at such frequencies.
    values.stop_hz = double(settings.value<quint64>(kEndHz, quint64(values.stop_hz)));
    // The bound is written as quint32(2) because the template deduces one type from all three
    // numbers; a plain 2 would be an int and not compile. The quint16(1) of the averaging window
    // has the same reason.
    values.points = fittedToPage(kPointsAmount, settings.value<quint32>(kPointsAmount, values.points), quint32(2),
                                 max_points);
    // The delay is signed and its limits are symmetric, so a value too far below zero becomes the
    // negative limit, not zero.
    values.el_delay_ps = fittedToPage(kElDelayValue, settings.value<qint32>(kElDelayValue, values.el_delay_ps),
                                      -WBQScanPostProcess::EL_DELAY_LIMIT_PS, WBQScanPostProcess::EL_DELAY_LIMIT_PS);
    values.el_delay_enabled = settings.value<bool>(kElDelayEnabled, values.el_delay_enabled);
    values.cw_hz = double(settings.value<quint64>(kCwModeValueHz, quint64(values.cw_hz)));
    // The lower bound turns a stored 0 into 1, so the window returned covers at least one pass.
    values.window_size = fittedToPage(kTimeAvgWindowSize, settings.value<quint16>(kTimeAvgWindowSize, values.window_size),
                                      quint16(1), ZData::Abstract::AScanAccumulator::MAX_WINDOW_SIZE);
    values.time_avg_enabled = settings.value<bool>(kTimeAvgEnabled, values.time_avg_enabled);
    values.ref_resist = fittedToPage(kRefResistValue, settings.value<quint16>(kRefResistValue, values.ref_resist),
                                     WBQScanPostProcess::REF_RESIST_MIN, WBQScanPostProcess::REF_RESIST_MAX);
    values.ref_resist_enabled = settings.value<bool>(kRefResistEnabled, values.ref_resist_enabled);
    settings.endGroup();
    return values;
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
