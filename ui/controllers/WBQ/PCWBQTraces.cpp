#include "PCWBQTraces.h"

#include "ui_MainWindow.h"

#include "core/common/ZAssert.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"
#include "ui/components/WBQ/WBQTracesListEntry.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>

namespace Controller {
namespace WBQ {

using Entry = Ui::Components::WBQ::WBQTracesListEntry;
using ZData::WBQ::EWBQScanChannels;

PCWBQTraces::PCWBQTraces(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgTraces(main_window, target_page, page_header_tr_id, QStringLiteral("ql_pgtrace_trace_wbq_file_filters"), 0)
{
    setTag(QStringLiteral("PCWBQTraces"));
}

PCWBQTraces::~PCWBQTraces() = default;

void PCWBQTraces::initDependencies()
{
    qDebug().noquote() << tag() << stepName("initDependencies");
    _wbq_ds = ZData::WBQ::Services::dataScan();
    _wbq_traces = ZData::WBQ::Services::traces();
    Z_ASSERT_PTR(_wbq_ds);
    Z_ASSERT_PTR(_wbq_traces);
}

void PCWBQTraces::initPage()
{
    qDebug().noquote() << tag() << stepName("initPage");
    APgTraces::initPage();
}

Abstract::APgTraces::PageWidgets PCWBQTraces::pageWidgets() const
{
    if (!_ui)
        return {};
    return {_ui->b_wbq_trace_save_file, _ui->b_wbq_trace_load_file, _ui->b_wbq_trace_save_memory,
            _ui->b_wbq_remove_traces, _ui->vl_wbq_loaded_traces};
}

QString PCWBQTraces::tracesDir() const
{
    return _traces_store ? _traces_store->getTracesDir() : QString();
}

QList<Entry*> PCWBQTraces::traceEntries() const
{
    return entriesAs<Entry>();
}

void PCWBQTraces::loadResources()
{
    qDebug().noquote() << tag() << stepName("loadResources");
    APgTraces::loadResources();
    _traces_store = _wbq_traces ? _wbq_traces->getTracesStore() : nullptr;
    Z_ASSERT_PTR(_traces_store);
    createEntries<Entry>();
}

void PCWBQTraces::unloadResources()
{
    qDebug().noquote() << tag() << stepName("unloadResources");
    _traces_store = nullptr;
    APgTraces::unloadResources();
}

bool PCWBQTraces::loadConnections()
{
    qDebug().noquote() << tag() << stepName("loadConnections");
    connectTracesStore(_traces_store);
    if (_wbq_ds) {
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedActiveScanChannel, this,
                &PCWBQTraces::slotChangedActiveScanChannel);
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this,
                &PCWBQTraces::slotChangedUseCWMode);
    }
    return APgTraces::loadConnections();
}

bool PCWBQTraces::unloadConnections()
{
    qDebug().noquote() << tag() << stepName("unloadConnections");
    if (_wbq_ds) {
        disconnect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedActiveScanChannel, this,
                   &PCWBQTraces::slotChangedActiveScanChannel);
        disconnect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this,
                   &PCWBQTraces::slotChangedUseCWMode);
    }
    return APgTraces::unloadConnections();
}

void PCWBQTraces::bindEntry(Ui::Components::ATracesListEntry* entry, int trace_index)
{
    if (_traces_store)
        static_cast<Entry*>(entry)->setTraceData(_traces_store->getTrace(trace_index));
}

void PCWBQTraces::slotChangedActiveScanChannel(EWBQScanChannels new_channel)
{
    applySaveFiltersForChannel(static_cast<quint16>(new_channel));
}

void PCWBQTraces::saveTraceFile(const QString& path)
{
    if (_wbq_traces)
        _wbq_traces->saveTraceFile(path);
}

void PCWBQTraces::loadTraceFile(const QString& path)
{
    if (_wbq_traces)
        _wbq_traces->readTraceFile(path);
}

void PCWBQTraces::saveToMemory()
{
    if (_wbq_traces && _wbq_ds)
        _wbq_traces->saveScanToMemory(static_cast<EWBQScanChannels>(_wbq_ds->getActiveScanChannel()));
}

void PCWBQTraces::clearTraces()
{
    if (_traces_store)
        _traces_store->slotClearTraces();
}

void PCWBQTraces::fillFilterSuffixes()
{
    const QStringList filters = fileFilters();
    if (filters.size() < 4)
        return;
    _suffixes.insert(filters.at(1), QStringLiteral("s1p"));
    _suffixes.insert(filters.at(2), QStringLiteral("s21p"));
    _suffixes.insert(filters.at(3), QStringLiteral("s2p"));
}

void PCWBQTraces::applySaveFilters()
{
    applySaveFiltersForChannel(_wbq_ds ? _wbq_ds->getActiveScanChannel() : 0);
}

// Both channels offer every format, one channel its own alone.
void PCWBQTraces::applySaveFiltersForChannel(quint16 channel)
{
    if (channel >= 3 || !_save_dialog)
        return;
    const QStringList filters = fileFilters();
    if (filters.size() < 4)
        return;
    QStringList offered;
    if (channel == 0)
        offered << filters.at(1) << filters.at(2) << filters.at(3);
    else
        offered << filters.at(channel);
    _save_dialog->setNameFilter(offered.join(QStringLiteral(";;")));
    _save_dialog->selectNameFilter(offered.last());
}

} // namespace WBQ
} // namespace Controller
