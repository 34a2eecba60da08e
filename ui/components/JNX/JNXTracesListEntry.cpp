/*
 * Ties a list row to one JNX trace and passes the row's actions on to the traces service and
 * store. initDependencies() has to run first, because until then removing and saving do nothing.
 * setTraceData() then fills the row and listens for the trace being saved, which leads back into
 * setTraceData() to refresh the row.
 */
#include "JNXTracesListEntry.h"

#include "core/common/ZAssert.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/JNXTracesStore.h"

namespace Ui {
namespace Components {
namespace JNX {

using ZData::JNX::TrM::JNXTraceData;

JNXTracesListEntry::JNXTracesListEntry(int pool_index)
    : JNXTracesListEntry(pool_index, QStringLiteral("JNXTracesListEntry"))
{
}

JNXTracesListEntry::JNXTracesListEntry(int pool_index, const QString& tag)
    : ATracesListEntry(pool_index, tag)
{
}

JNXTracesListEntry::~JNXTracesListEntry() = default;

QString JNXTracesListEntry::defaultSuffix() const
{
    return QStringLiteral("s1p");
}

void JNXTracesListEntry::initDependencies()
{
    _traces_service = ZData::JNX::Services::traces();
    if (Z_ASSERT_PTR(_traces_service)) {
        _traces_store = _traces_service->getTracesStore();
        Z_ASSERT_PTR(_traces_store);
    }
}

void JNXTracesListEntry::setTraceData(JNXTraceData* trace_data)
{
    // Disconnecting first keeps a single connection when the same trace is bound again. Without it
    // each save would double the slot calls: one, then two, then four.
    if (_trace_data)
        disconnect(_trace_data, &JNXTraceData::signalSavedMemoryFile, this, &JNXTracesListEntry::slotSavedMemoryFile);
    if (!trace_data)
        return;
    _trace_data = trace_data;
    connect(_trace_data, &JNXTraceData::signalSavedMemoryFile, this, &JNXTracesListEntry::slotSavedMemoryFile);
    applySaveFilters();
    showTrace(_trace_data->getName(), _trace_data->isLoadedFromFile());
}

void JNXTracesListEntry::resetForReuse()
{
    ATracesListEntry::resetForReuse();
    _trace_data = nullptr;
}

void JNXTracesListEntry::slotUiActionButtonPressed()
{
    // An index of -1 means the row stands for no stored trace, so there is nothing to remove.
    if (_trace_index != -1 && _traces_store)
        _traces_store->removeTrace(_trace_index);
}

void JNXTracesListEntry::saveTraceTo(const QString& path)
{
    if (_traces_service && _trace_data)
        _traces_service->saveTraceToFile(_trace_data, path);
}

void JNXTracesListEntry::slotSavedMemoryFile()
{
    // Binding the same trace again rereads its name and its loaded-from-file flag.
    setTraceData(_trace_data);
}

void JNXTracesListEntry::applySaveFilters()
{
    offerOneFormat("ql_pgtrace_trace_jnx_file_filters");
}

} // namespace JNX
} // namespace Components
} // namespace Ui
