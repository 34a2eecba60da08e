#pragma once

#include "core/services/abstract/trm/TTracesStore.h"

#include <QObject>
#include <QPointer>

namespace ZData {
namespace KHM {
namespace TrM {

class KHMTraceData;
class KHMTraceHolderData;

// The stored traces and trace holders of the KHM family, in the order they
// were added, the folder their files go to by default, and their part of
// the "Traces" settings group: the files they are tied to. Every change is
// announced by a signal, delivered directly.
class KHMTracesStore : public QObject,
                       public ZData::Abstract::TrM::TTracesStore<KHMTracesStore, KHMTraceData> {
    Q_OBJECT
public:
    explicit KHMTracesStore(QObject* parent = nullptr);
    // Deletes every entry, without signals.
    ~KHMTracesStore() override;

    QString tag() const override;

    // Takes the holder over whatever the count and makes it the current
    // holder; it counts toward the limit of addTrace.
    void addTraceHolder(KHMTraceHolderData* holder);
    // Takes the holder out of the list. Chart series may still refer to it
    // while the removal is delivered, so it is deleted once control returns
    // to the event loop. A null holder, or one not in the list: nothing.
    void removeTraceHolder(KHMTraceHolderData* holder);
    // Only announces the holder's removal (the traces page, when the holder
    // is switched off).
    void notifyRemovingTraceHolder(int index);
    using TTracesStore::clearTraces;

    // The holder added last while it is stored; null once it was removed or
    // deleted.
    KHMTraceHolderData* getTraceHolder() const;

signals:
    void signalLoadedTrace(int idx);
    void signalLoadedTraceHolder(int idx);
    void signalRemovingTrace(int idx);
    void signalRemovingTraceHolder(int idx);
    void signalRemovedTraceHolder(int index);
    void signalRemovedTrace(int idx);
    void signalClearingTraces();
    void signalClearedTraces();
    void signalBecameFull();
    void signalBecameEmpty();

private:
    // Guarded: removing, clearing or restoring deletes the holder.
    QPointer<KHMTraceHolderData> _current_holder;
};

} // namespace TrM
} // namespace KHM
} // namespace ZData

extern template class ZData::Abstract::TrM::TTracesStore<ZData::KHM::TrM::KHMTracesStore,
                                                    ZData::KHM::TrM::KHMTraceData>;
