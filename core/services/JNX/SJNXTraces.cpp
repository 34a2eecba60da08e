/*
 * Runs the trace side of the instrument: turns the current scan or a trace file into stored
 * traces, writes traces to files, and carries the trace list through the settings profile. Scan
 * data flows from the linked scan and calibration services through the trace source into the
 * formatter, which builds or saves traces, while the store holds those that are kept. linkServices
 * has to run before loadResources, because the source and the formatter are built on the linked
 * pointers. Between unloadResources and the next load there is no formatter or store, so
 * operations test for them before use.
 */
#include "SJNXTraces.h"

#include "core/common/ZAssert.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXDeviceParams.h"
#include "core/services/JNX/trm/JNXDataScanTraceSource.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/JNXTracesFormatter.h"
#include "core/services/JNX/trm/JNXTracesStore.h"

#include <QDebug>

namespace ZData {
namespace JNX {

using TrM::JNXTraceData;
using TrM::JNXTracesFormatter;
using TrM::JNXTracesStore;

SJNXTraces::SJNXTraces() {}

SJNXTraces::~SJNXTraces()
{
    // Covers destruction without a prior unloadResources; after an unload both pointers are null
    // and the deletes do nothing. The trace source is a member and is destroyed after this body,
    // so it outlives the formatter that points to it.
    delete _traces_formatter;
    delete _traces_store;
}

QString SJNXTraces::tag() const
{
    static const QString the_tag = QStringLiteral("SJNXTraces");
    return the_tag;
}

// The pointers are borrowed: this class never deletes them.
void SJNXTraces::linkServices()
{
    _jnx_calib = Services::calibration();
    Z_ASSERT_PTR(_jnx_calib);
    _jnx_ds = Services::dataScan();
    Z_ASSERT_PTR(_jnx_ds);
    _jnx_dp = Services::deviceParams();
    Z_ASSERT_PTR(_jnx_dp);
}

bool SJNXTraces::loadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXTraces::loadConnections..";
    connectSettings(this);
    return true;
}

bool SJNXTraces::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXTraces::unloadConnections..";
    disconnectSettings(this);
    return true;
}

void SJNXTraces::loadResources()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXTraces::loadResources..";
    // Made here, after linkServices, so it reads the linked services.
    if (!_trace_source)
        _trace_source = std::make_unique<TrM::JNXDataScanTraceSource>(_jnx_ds, _jnx_calib);
    // The formatter takes a raw pointer to the source, so the source must exist first. The null
    // checks make a repeated load keep the present objects, and with them the stored traces.
    if (!_traces_formatter)
        _traces_formatter = new JNXTracesFormatter(_trace_source.get(), _jnx_dp);
    if (!_traces_store)
        _traces_store = new JNXTracesStore();
}

void SJNXTraces::unloadResources()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::SJNXTraces::unloadResources..";
    delete _traces_formatter;
    _traces_formatter = nullptr;
    // Takes every trace along.
    delete _traces_store;
    _traces_store = nullptr;
    // Released last, because the formatter was built on a pointer to it.
    _trace_source.reset();
}

bool SJNXTraces::readTraceFile(const QString& path)
{
    return readIntoStore(_traces_formatter, _traces_store, path);
}

bool SJNXTraces::saveTraceFile(const QString& path)
{
    if (!checkSavePath(path) || !Z_ASSERT_PTR(_traces_formatter))
        return false;
    return _traces_formatter->saveScanToFile(path);
}

bool SJNXTraces::saveScanToMemory()
{
    if (!Z_ASSERT_PTR(_traces_formatter) || !Z_ASSERT_PTR(_traces_store))
        return false;
    // The trace is built as an argument, so the scan is converted before keepScanTrace can turn it
    // down.
    return keepScanTrace(_traces_store, _traces_formatter->createTrace(),
                         [](JNXTraceData* trace) { trace->makeMemoryName(); });
}

bool SJNXTraces::saveTraceToFile(JNXTraceData* trace, const QString& path)
{
    // A null trace is an ordinary refusal without an assertion; a missing formatter is asserted.
    if (!trace || !Z_ASSERT_PTR(_traces_formatter))
        return false;
    return finishSavedTrace(trace, _traces_formatter->saveTrace(trace, path));
}

// The service keeps ownership. unloadResources deletes the store, so a pointer held across an
// unload dangles.
JNXTracesStore* SJNXTraces::getTracesStore() const
{
    return _traces_store;
}

const QVector<qint16>& SJNXTraces::getFailedIndexes() const
{
    return _failed_indices;
}

void SJNXTraces::generateDefaultSettings()
{
    qInfo().noquote() << tag() << ">> ZData::JNX::SJNXTraces::generateDefaultSettings..";
    // The second lambda uses the store without a check and relies on the first one having passed.
    writeTracesGroup(
        "ql_err_cant_write_default_settings", [this] { return Z_ASSERT_PTR(_traces_store); },
        [this](ZCore::ZSettings& settings) { _traces_store->generateDefaultSettings(settings); });
}

void SJNXTraces::saveSettings()
{
    qInfo().noquote() << tag() << ">> ZData::JNX::SJNXTraces::saveSettings..";
    writeTracesGroup(
        "ql_err_cant_write_settings", [this] { return Z_ASSERT_PTR(_traces_store); },
        [this](ZCore::ZSettings& settings) { _traces_store->saveSettings(settings); });
}

void SJNXTraces::restoreSettings()
{
    qInfo().noquote() << tag() << ">> ZData::JNX::SJNXTraces::restoreSettings..";
    TRestoreSteps steps;
    // Both objects are needed: the group goes to the store, while each listed file is read through
    // the formatter.
    steps.ready = [this] { return Z_ASSERT_PTR(_traces_store) && Z_ASSERT_PTR(_traces_formatter); };
    steps.restore_group = [this](ZCore::ZSettings& settings) { _traces_store->restoreSettings(settings); };
    // The profile is outside input: no more entries are read than the
    // store holds traces. The reader takes a file by its content, whatever
    // its name, so a file that loaded under any name comes back.
    steps.max_entries = JNXTracesStore::MAX_TRACES;
    // An entry the store has no room for counts as failed, so that the
    // entries after it keep their place for what restores per-trace
    // settings.
    steps.load_entry = [this](const QString& path) { return hasRoomFor(_traces_store) && readTraceFile(path); };
    restoreTraces(steps);
}

} // namespace JNX
} // namespace ZData
