#include "SWBQTraces.h"

#include "core/common/ZAssert.h"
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
    connectSettings(this);
    return true;
}

bool SWBQTraces::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQTraces::unloadConnections..";
    disconnectSettings(this);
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
    return readIntoStore(_traces_formatter, _traces_store, path);
}

bool SWBQTraces::saveTraceFile(const QString& path)
{
    if (!checkSavePath(path) || !Z_ASSERT_PTR(_traces_formatter))
        return false;
    // The formatter replaces an existing file only by a complete write.
    return _traces_formatter->saveCurrentScan(path);
}

bool SWBQTraces::saveScanToMemory(EWBQScanChannels channel)
{
    if (!Z_ASSERT_PTR(_traces_formatter) || !Z_ASSERT_PTR(_traces_store))
        return false;
    return keepScanTrace(_traces_store, _traces_formatter->createTraceForChannel(static_cast<quint16>(channel)),
                         [](WBQTraceData* trace) { trace->markAsMemoryTrace(); });
}

bool SWBQTraces::saveTraceToFile(WBQTraceData* trace, const QString& path)
{
    if (!Z_ASSERT_PTR(trace) || !Z_ASSERT_PTR(_traces_formatter))
        return false;
    if (!finishSavedTrace(trace, _traces_formatter->saveTrace(trace, path)))
        return false;
    emit signalSavedMemoryFile();
    return true;
}

WBQTracesStore* SWBQTraces::getTracesStore() const
{
    return _traces_store;
}

const QVector<qint16>& SWBQTraces::getIgnoredIndices() const
{
    return _failed_indices;
}

void SWBQTraces::generateDefaultSettings()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQTraces::generateDefaultSettings..";
    writeTracesGroup(
        "ql_err_cant_write_default_settings", [this] { return Z_ASSERT_PTR(_traces_store); },
        [this](ZCore::ZSettings& settings) { _traces_store->generateDefaultSettings(settings); });
}

void SWBQTraces::saveSettings()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQTraces::saveSettings..";
    writeTracesGroup(
        "ql_err_cant_write_settings", [this] { return Z_ASSERT_PTR(_traces_store); },
        [this](ZCore::ZSettings& settings) { _traces_store->saveSettings(settings); });
}

void SWBQTraces::restoreSettings()
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::SWBQTraces::restoreSettings..";
    TRestoreSteps steps;
    steps.ready = [this] { return Z_ASSERT_PTR(_traces_store) && Z_ASSERT_PTR(_traces_formatter); };
    steps.restore_group = [this](ZCore::ZSettings& settings) { _traces_store->restoreSettings(settings); };
    // The profile is outside input: the store never holds more than six
    // traces, so no more entries than that are read.
    steps.max_entries = WBQTracesStore::MAX_TRACES;
    steps.is_trace_file = [this](const QString& path) { return _traces_formatter->findFormatStrategy(path) != nullptr; };
    steps.load_entry = [this](const QString& path) { return readTraceFile(path); };
    restoreTraces(steps);
}

} // namespace WBQ
} // namespace ZData
