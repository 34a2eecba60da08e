/*
 * Ties a row of the traces list to one in-memory trace and the services that save or remove it.
 * Dependencies are fetched first, then a trace is bound, which sets the save filters and shows the
 * name. When the trace reports that it was saved, the row binds it again to refresh itself.
 * Removal goes through the store by index, saving through the traces service by pointer.
 */
#include "WBQTracesListEntry.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/Generics.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"

#include <QFileDialog>

namespace Ui {
namespace Components {
namespace WBQ {

using ZData::WBQ::EWBQScanChannels;

WBQTracesListEntry::WBQTracesListEntry(int pool_index)
    : WBQTracesListEntry(pool_index, QStringLiteral("WBQTracesListEntry"))
{
}

WBQTracesListEntry::WBQTracesListEntry(int pool_index, const QString& tag)
    : ATracesListEntry(pool_index, tag)
{
}

WBQTracesListEntry::~WBQTracesListEntry() = default;

QString WBQTracesListEntry::defaultSuffix() const
{
    return QStringLiteral("s2p");
}

void WBQTracesListEntry::initDependencies()
{
    _traces_service = ZData::WBQ::Services::traces();
    // The store is reached through the service, so it stays null when the service is missing; the
    // later actions check for that.
    if (Z_ASSERT_PTR(_traces_service)) {
        _traces_store = _traces_service->getTracesStore();
        Z_ASSERT_PTR(_traces_store);
    }
}

void WBQTracesListEntry::setTraceData(ZData::WBQ::TrM::WBQTraceData* trace_data)
{
    // Binding the same trace again must drop the earlier connection first, or the slot would run
    // twice for one save.
    if (_trace_data)
        disconnect(_trace_data, &ZData::WBQ::TrM::WBQTraceData::signalSavedMemoryFile, this,
                   &WBQTracesListEntry::slotSavedMemoryFile);
    if (!trace_data)
        return;
    _trace_data = trace_data;
    connect(_trace_data, &ZData::WBQ::TrM::WBQTraceData::signalSavedMemoryFile, this,
            &WBQTracesListEntry::slotSavedMemoryFile);
    applySaveFilters();
    showTrace(_trace_data->getName(), _trace_data->isLoadedFromFile());
}

void WBQTracesListEntry::resetForReuse()
{
    ATracesListEntry::resetForReuse();
    _trace_data = nullptr;
}

void WBQTracesListEntry::slotUiActionButtonPressed()
{
    // An index of -1 refers to no trace, so the press does nothing.
    if (_trace_index != -1 && _traces_store)
        _traces_store->removeTrace(_trace_index);
}

void WBQTracesListEntry::saveTraceTo(const QString& path)
{
    if (_traces_service && _trace_data)
        _traces_service->saveTraceToFile(_trace_data, path);
}

void WBQTracesListEntry::slotSavedMemoryFile()
{
    // Binding the trace again reads its name and loaded-from-file state afresh after the save.
    setTraceData(_trace_data);
}

void WBQTracesListEntry::applySaveFilters()
{
    if (!_save_dialog || !_trace_data)
        return;
    const QStringList entries =
        ZCore::UtilityModules::Generics::splitFileFilters(qtTrId("ql_pgtrace_trace_wbq_file_filters"));
    if (entries.isEmpty())
        return;
    // Entry 0 (all files) is never offered.
    QStringList chosen;
    // With entries [all, A, B], S11 offers A, S21 offers B, and any other channel value offers
    // both. The order of entries in the translated filter text must therefore stay the same in
    // every language.
    switch (_trace_data->getEffectiveChannel()) {
    case EWBQScanChannels::S11:
        chosen = entries.mid(1, 1);
        break;
    case EWBQScanChannels::S21:
        chosen = entries.mid(2, 1);
        break;
    default:
        chosen = entries.mid(1);
        break;
    }
    // A slice past the end of the list is empty, so a text with too few entries leaves the
    // dialog's filters as they were.
    if (chosen.isEmpty())
        return;
    _save_dialog->setNameFilter(chosen.join(QStringLiteral(";;")));
    // Preselects the last filter offered, which is B when both A and B are.
    _save_dialog->selectNameFilter(chosen.last());
}

} // namespace WBQ
} // namespace Components
} // namespace Ui
