/*
 * Ties a list row to one KHM trace and passes removal and saving on to the KHM store and service.
 * The pointers to both are fetched in initDependencies(), and before that the row's actions have
 * no effect. Binding a trace sets the save filter, shows the name and subscribes to the trace's
 * saved signal, whose slot binds the same trace again to refresh the row.
 */
#include "KHMTracesListEntry.h"

#include "core/common/ZAssert.h"
#include "core/services/khm/EKHMRangeNo.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTracesStore.h"


namespace Ui {
namespace Components {
namespace KHM {

KHMTracesListEntry::KHMTracesListEntry(int pool_index)
    : KHMTracesListEntry(pool_index, QStringLiteral("KHMTracesListEntry"))
{
}

// Lets a derived row pass its own tag, while the public constructor supplies this class's name.
KHMTracesListEntry::KHMTracesListEntry(int pool_index, const QString& tag)
    : ATracesListEntry(pool_index, tag)
{
}

KHMTracesListEntry::~KHMTracesListEntry() = default;

QString KHMTracesListEntry::defaultSuffix() const
{
    return QStringLiteral("s1p");
}

void KHMTracesListEntry::initDependencies()
{
    _traces_service = ZData::KHM::Services::traces();
    // The assertion doubles as the condition, so a missing service leaves the store pointer null
    // instead of being dereferenced.
    if (Z_ASSERT_PTR(_traces_service)) {
        _traces_store = _traces_service->getTracesStore();
        Z_ASSERT_PTR(_traces_store);
    }
}

void KHMTracesListEntry::setTraceData(ZData::KHM::TrM::KHMTraceData* trace_data)
{
    // The old connection goes before the new one is made; otherwise rebinding the same trace from
    // slotSavedMemoryFile() would add a duplicate each time.
    if (_trace_data)
        disconnect(_trace_data, &ZData::KHM::TrM::KHMTraceData::signalSavedMemoryFile, this,
                   &KHMTracesListEntry::slotSavedMemoryFile);
    if (!trace_data)
        return;
    _trace_data = trace_data;
    connect(_trace_data, &ZData::KHM::TrM::KHMTraceData::signalSavedMemoryFile, this,
            &KHMTracesListEntry::slotSavedMemoryFile);
    applySaveFilters();
    showTrace(_trace_data->getName(), _trace_data->isLoadedFromFile());
}

void KHMTracesListEntry::resetForReuse()
{
    ATracesListEntry::resetForReuse();
    _trace_data = nullptr;
}

void KHMTracesListEntry::slotUiActionButtonPressed()
{
    if (_trace_index != -1 && _traces_store)
        _traces_store->removeTrace(_trace_index);
}

void KHMTracesListEntry::saveTraceTo(const QString& path)
{
    // The range number passed is 0 for every trace, whichever view the row belongs to.
    if (_traces_service && _trace_data)
        _traces_service->saveTrace(_trace_data, path, ZData::KHM::EKHMRangeNo(0));
}

void KHMTracesListEntry::slotSavedMemoryFile()
{
    // By now the trace may count as loaded from a file, so showTrace() has to be given the flag
    // afresh.
    setTraceData(_trace_data);
}

void KHMTracesListEntry::applySaveFilters()
{
    offerOneFormat("ql_pgtrace_trace_khm_file_filters");
}

} // namespace KHM
} // namespace Components
} // namespace Ui
