#pragma once

#include "core/services/abstract/trm/TTracesStore.h"

#include <QObject>

namespace ZData {
namespace WBQ {
namespace TrM {

class WBQTraceData;

// The traces kept beside the live sweep, in the order they were added, and
// their part of the "Traces" settings group: the files they are tied to.
class WBQTracesStore : public QObject,
                       public ZData::Abstract::TrM::TTracesStore<WBQTracesStore, WBQTraceData> {
    Q_OBJECT
public:
    explicit WBQTracesStore(QObject* parent = nullptr);
    // Deletes every trace.
    ~WBQTracesStore() override;

    QString tag() const override;

public slots:
    void slotClearTraces();

signals:
    void signalLoadedTrace(int idx);
    void signalRemovingTrace(int idx);
    void signalRemovedTrace(int idx);
    void signalClearingTraces();
    void signalClearedTraces();
    void signalBecameFull();
    void signalBecameEmpty();
};

} // namespace TrM
} // namespace WBQ
} // namespace ZData

extern template class ZData::Abstract::TrM::TTracesStore<ZData::WBQ::TrM::WBQTracesStore,
                                                    ZData::WBQ::TrM::WBQTraceData>;
