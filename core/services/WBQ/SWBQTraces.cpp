#include "SWBQTraces.h"

#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesFormatter.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"

#include <QDebug>
#include <QFileInfo>

namespace ZData {
namespace WBQ {

using TrM::WBQTraceData;
using TrM::WBQTracesFormatter;
using TrM::WBQTracesStore;

namespace {

QString tracesGroup()
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Traces);
}

} // namespace

SWBQTraces::SWBQTraces() {}

SWBQTraces::~SWBQTraces()
{
    delete _traces_formatter;
    delete _traces_store;
}

QString SWBQTraces::tag() const
{
    static const QString the_tag = QStringLiteral("SWBQTraces");
    return the_tag;
}

void SWBQTraces::linkServices()
{
    _wbq_calib = Services::calibration();
    Z_ASSERT_PTR(_wbq_calib);
    _wbq_ds = Services::dataScan();
    Z_ASSERT_PTR(_wbq_ds);
    _wbq_dp = Services::deviceParams();
    Z_ASSERT_PTR(_wbq_dp);
}

bool SWBQTraces::loadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQTraces::loadConnections..";
    ZCore::MSettings* settings = ZCore::MSettings::instance();
    connect(settings, &ZCore::MSettings::signalGenerateDefaultSettings, this, &SWBQTraces::generateDefaultSettings,
            Qt::UniqueConnection);
    connect(settings, &ZCore::MSettings::signalSaveCurrentSettings, this, &SWBQTraces::saveSettings,
            Qt::UniqueConnection);
    connect(settings, &ZCore::MSettings::signalRestoreCurrentSettings, this, &SWBQTraces::restoreSettings,
            Qt::UniqueConnection);
    return true;
}

bool SWBQTraces::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQTraces::unloadConnections..";
    ZCore::MSettings* settings = ZCore::MSettings::instance();
    disconnect(settings, &ZCore::MSettings::signalGenerateDefaultSettings, this,
               &SWBQTraces::generateDefaultSettings);
    disconnect(settings, &ZCore::MSettings::signalSaveCurrentSettings, this, &SWBQTraces::saveSettings);
    disconnect(settings, &ZCore::MSettings::signalRestoreCurrentSettings, this, &SWBQTraces::restoreSettings);
    return true;
}

void SWBQTraces::loadResources()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQTraces::loadResources..";
    if (!_traces_formatter)
        _traces_formatter = new WBQTracesFormatter(_wbq_calib, _wbq_ds, _wbq_dp, this);
    if (!_traces_store)
        _traces_store = new WBQTracesStore();
}

void SWBQTraces::unloadResources()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQTraces::unloadResources..";
    delete _traces_formatter;
    _traces_formatter = nullptr;
    delete _traces_store;
    _traces_store = nullptr;
}

bool SWBQTraces::readTraceFile(const QString& path)
{
    if (path.isEmpty()) {
        qWarning().noquote() << tag() << ">> given path is emtpy thus cannot read trace file";
        return false;
    }
    if (!Z_ASSERT_PTR(_traces_formatter) || !Z_ASSERT_PTR(_traces_store))
        return false;
    WBQTraceData* trace = _traces_formatter->loadTrace(path);
    if (!trace)
        return false;
    trace->updateNameFromFile();
    // A refused trace is deleted by the store.
    return _traces_store->addTrace(trace);
}

bool SWBQTraces::saveTraceFile(const QString& path)
{
    if (path.isEmpty()) {
        qWarning().noquote() << tag() << ">> given path is emtpy thus cannot save trace file";
        return false;
    }
    if (!Z_ASSERT_PTR(_traces_formatter))
        return false;
    // The formatter replaces an existing file only by a complete write.
    return _traces_formatter->saveCurrentScan(path);
}

bool SWBQTraces::saveScanToMemory(EWBQScanChannels channel)
{
    if (!Z_ASSERT_PTR(_traces_formatter) || !Z_ASSERT_PTR(_traces_store))
        return false;
    WBQTraceData* trace = _traces_formatter->createTraceForChannel(static_cast<quint16>(channel));
    if (!trace)
        return false;
    trace->markAsMemoryTrace();
    return _traces_store->addTrace(trace);
}

bool SWBQTraces::saveTraceToFile(WBQTraceData* trace, const QString& path)
{
    if (!Z_ASSERT_PTR(trace) || !Z_ASSERT_PTR(_traces_formatter))
        return false;
    if (!_traces_formatter->saveTrace(trace, path))
        return false;
    trace->updateNameFromFile();
    emit trace->signalSavedMemoryFile();
    emit signalSavedMemoryFile();
    return true;
}

WBQTracesStore* SWBQTraces::getTracesStore() const
{
    return _traces_store;
}

const QVector<qint16>& SWBQTraces::getIgnoredIndices() const
{
    return _ignored_indices;
}

void SWBQTraces::generateDefaultSettings()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQTraces::generateDefaultSettings..";
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag() << QStringLiteral(">> ") + qtTrId("ql_err_cant_write_default_settings");
        return;
    }
    if (!Z_ASSERT_PTR(_traces_store))
        return;
    settings->beginGroup(tracesGroup());
    _traces_store->generateDefaultSettings(*settings);
    settings->endGroup();
}

void SWBQTraces::saveSettings()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQTraces::saveSettings..";
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag() << QStringLiteral(">> ") + qtTrId("ql_err_cant_write_settings");
        return;
    }
    if (!Z_ASSERT_PTR(_traces_store))
        return;
    settings->beginGroup(tracesGroup());
    _traces_store->saveSettings(*settings);
    settings->endGroup();
}

void SWBQTraces::restoreSettings()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQTraces::restoreSettings..";
    ZCore::ZSettings settings;
    if (!ZCore::MSettings::instance()->copyCurrentTo(settings)) {
        qWarning().noquote() << tag() << ">> no settings loaded";
        return;
    }
    emit signalRestoringSettings();
    _ignored_indices.clear();
    if (!Z_ASSERT_PTR(_traces_store) || !Z_ASSERT_PTR(_traces_formatter))
        return;

    settings.beginGroup(tracesGroup());
    _traces_store->restoreSettings(settings);

    // The profile is outside input: the store never holds more than six
    // traces, so no more entries than that are read.
    const int count = settings.beginReadArray(WBQTracesStore::KEY_LOADED);
    const int readable = qMin(count, WBQTracesStore::MAX_TRACES);
    if (count > readable)
        qWarning().noquote() << tag()
                             << QStringLiteral(">> settings list %1 trace files, only the first %2 are loaded")
                                    .arg(count)
                                    .arg(readable);
    for (int i = 0; i < readable; ++i) {
        settings.setArrayIndex(static_cast<unsigned int>(i));
        const QString path = settings.value(WBQTracesStore::KEY_PATH, "");
        if (isRestorablePath(path) && readTraceFile(path))
            continue;
        qWarning().noquote() << tag()
                             << ">> failed to load trace file at: " + path
                                    + ". Given index will be ignored: " + QString::number(i);
        _ignored_indices.append(static_cast<qint16>(i));
    }
    settings.endArray();
    settings.endGroup();
}

// A path from the profile is loaded only when it is absolute and names a
// trace file kind: a relative one would depend on the working directory, and
// anything else is no trace (and would only bring up a box at start-up).
bool SWBQTraces::isRestorablePath(const QString& path) const
{
    if (path.isEmpty())
        return true; // readTraceFile logs it
    if (QFileInfo(path).isRelative()) {
        qWarning().noquote() << tag() << ">> trace file path in settings is not absolute: " + path;
        return false;
    }
    if (!_traces_formatter->findFormatStrategy(path)) {
        qWarning().noquote() << tag() << ">> trace file path in settings has no trace file suffix: " + path;
        return false;
    }
    return true;
}

} // namespace WBQ
} // namespace ZData
