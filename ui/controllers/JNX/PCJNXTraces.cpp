#include "PCJNXTraces.h"

#include "ui_MainWindow.h"

#include "core/common/ZAssert.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/trm/JNXTracesStore.h"
#include "ui/components/JNX/JNXTracesListEntry.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>

namespace Controller {
namespace JNX {

using Entry = Ui::Components::JNX::JNXTracesListEntry;

// The load dialog lists all files and selects the S11 filter.
PCJNXTraces::PCJNXTraces(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgTraces(main_window, target_page, page_header_tr_id, QStringLiteral("ql_pgtrace_trace_jnx_file_filters"), 1)
{
    setTag(QStringLiteral("PCJNXTraces"));
}

PCJNXTraces::~PCJNXTraces() = default;

void PCJNXTraces::initDependencies()
{
    qDebug().noquote() << tag() << stepName("initDependencies");
    _jnx_ds = ZData::JNX::Services::dataScan();
    _jnx_traces = ZData::JNX::Services::traces();
    Z_ASSERT_PTR(_jnx_ds);
    Z_ASSERT_PTR(_jnx_traces);
}

void PCJNXTraces::initPage()
{
    qDebug().noquote() << tag() << stepName("initPage");
    APgTraces::initPage();
}

Abstract::APgTraces::PageWidgets PCJNXTraces::pageWidgets() const
{
    if (!_ui)
        return {};
    return {_ui->b_jnx_trace_save_file, _ui->b_jnx_trace_load_file, _ui->b_jnx_trace_save_memory,
            _ui->b_jnx_remove_traces, _ui->vl_jnx_loaded_traces};
}

QString PCJNXTraces::tracesDir() const
{
    return _traces_store ? _traces_store->getTracesDir() : QString();
}

QList<Entry*> PCJNXTraces::traceEntries() const
{
    return entriesAs<Entry>();
}

void PCJNXTraces::loadResources()
{
    qDebug().noquote() << tag() << stepName("loadResources");
    APgTraces::loadResources();
    _traces_store = _jnx_traces ? _jnx_traces->getTracesStore() : nullptr;
    Z_ASSERT_PTR(_traces_store);
    createEntries<Entry>();
}

void PCJNXTraces::unloadResources()
{
    qDebug().noquote() << tag() << stepName("unloadResources");
    _traces_store = nullptr;
    APgTraces::unloadResources();
}

bool PCJNXTraces::loadConnections()
{
    qDebug().noquote() << tag() << stepName("loadConnections");
    connectTracesStore(_traces_store);
    if (_jnx_ds)
        connect(_jnx_ds, &ZData::JNX::SJNXDataScan::signalChangedUseCWMode, this,
                &PCJNXTraces::slotChangedUseCWMode);
    return APgTraces::loadConnections();
}

bool PCJNXTraces::unloadConnections()
{
    qDebug().noquote() << tag() << stepName("unloadConnections");
    if (_jnx_ds)
        disconnect(_jnx_ds, &ZData::JNX::SJNXDataScan::signalChangedUseCWMode, this,
                   &PCJNXTraces::slotChangedUseCWMode);
    return APgTraces::unloadConnections();
}

void PCJNXTraces::bindEntry(Ui::Components::ATracesListEntry* entry, int trace_index)
{
    if (_traces_store)
        static_cast<Entry*>(entry)->setTraceData(_traces_store->getTrace(trace_index));
}

void PCJNXTraces::saveTraceFile(const QString& path)
{
    if (_jnx_traces)
        _jnx_traces->saveTraceFile(path);
}

void PCJNXTraces::loadTraceFile(const QString& path)
{
    if (_jnx_traces)
        _jnx_traces->readTraceFile(path);
}

void PCJNXTraces::saveToMemory()
{
    if (_jnx_traces)
        _jnx_traces->saveScanToMemory();
}

void PCJNXTraces::clearTraces()
{
    if (_traces_store)
        _traces_store->slotClearTraces();
}

} // namespace JNX
} // namespace Controller
