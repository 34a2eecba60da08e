#include "KHMTracesStore.h"

#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"

#include <QDebug>

template class ZData::Abstract::TrM::TTracesStore<ZData::KHM::TrM::KHMTracesStore,
                                             ZData::KHM::TrM::KHMTraceData>;

namespace ZData {
namespace KHM {
namespace TrM {

KHMTracesStore::KHMTracesStore(QObject* parent)
    : QObject(parent)
{
    qDebug().noquote() << tag() << ">> ZData::KHM::TrM::KHMTracesStore::KHMTracesStore..";
    initDirs(QStringLiteral("TRACE_KHM_DIR"));
}

KHMTracesStore::~KHMTracesStore() {}

QString KHMTracesStore::tag() const
{
    static const QString the_tag = QStringLiteral("KHMTracesStore");
    return the_tag;
}

void KHMTracesStore::addTraceHolder(KHMTraceHolderData* holder)
{
    if (!Z_ASSERT_PTR(holder) || _traces.contains(holder))
        return;
    _traces.append(holder);
    _current_holder = holder;
    // The holder's series index: series 0 is the live scan.
    emit signalLoadedTraceHolder(_traces.size());
    if (_traces.size() >= MAX_TRACES)
        emit signalBecameFull();
}

void KHMTracesStore::removeTraceHolder(KHMTraceHolderData* holder)
{
    const int index = holder ? _traces.indexOf(holder) : -1;
    if (index < 0)
        return;
    _traces.removeAt(index);
    if (_current_holder == holder)
        _current_holder.clear();
    emit signalRemovedTraceHolder(index);
    if (_traces.isEmpty())
        emit signalBecameEmpty();
    // Kept as a child until then, so that a store destroyed first takes it
    // along.
    holder->setParent(this);
    holder->deleteLater();
}

void KHMTracesStore::notifyRemovingTraceHolder(int index)
{
    emit signalRemovingTraceHolder(index);
}

KHMTraceHolderData* KHMTracesStore::getTraceHolder() const
{
    return _current_holder.data();
}

} // namespace TrM
} // namespace KHM
} // namespace ZData
