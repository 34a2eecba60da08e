/*
 * Stores the bandwidth index in the calibration group of the current settings document and reads
 * it back through a range check. Writes go to the live document, reads to a local copy.
 */
#include "CalibBandwidthSettings.h"

#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"

#include <QDebug>

namespace ZData {
namespace Abstract {

namespace {

const QString KEY_BANDWIDTH_IDX = QStringLiteral("bandwidth_idx");

QString calibrationGroup()
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Calibration);
}

// The defaults flag only picks the error text; the index is written the same way in both cases.
bool writeIndex(const QString& tag, int index, bool defaults)
{
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag
                              << QStringLiteral(">> ")
                                     + (defaults ? qtTrId("ql_err_cant_write_default_settings")
                                                 : qtTrId("ql_err_cant_write_settings"));
        return false;
    }
    settings->beginGroup(calibrationGroup());
    settings->setValue(KEY_BANDWIDTH_IDX, index);
    settings->endGroup();
    return true;
}

} // namespace

void CalibBandwidthSettings::writeDefaults(const QString& tag)
{
    writeIndex(tag, 0, true);
}

void CalibBandwidthSettings::write(const QString& tag, quint8 index)
{
    writeIndex(tag, int(index), false);
}

bool CalibBandwidthSettings::read(const QString& tag, quint8& index)
{
    // Opening a group on the copy leaves the live document's group state alone.
    ZCore::ZSettings settings;
    // On this path index keeps the caller's value.
    if (!ZCore::MSettings::instance()->copyCurrentTo(settings)) {
        qWarning().noquote() << tag << ">> no settings loaded";
        return false;
    }
    settings.beginGroup(calibrationGroup());
    // Read wide so that the check sees the real number: 257 cast straight to quint8 would become
    // 1, a plausible index.
    const qint64 stored = settings.value<qint64>(KEY_BANDWIDTH_IDX, 0);
    settings.endGroup();
    const bool fits = stored >= 0 && stored <= 255;
    if (!fits)
        qWarning().noquote() << tag << ">> bandwidth_idx out of range in settings: " + QString::number(stored);
    index = fits ? quint8(stored) : quint8(0);
    return true;
}

} // namespace Abstract
} // namespace ZData
