#pragma once

#include "core/services/abstract/trm/TTracesStore.h"

#include <QObject>

namespace ZData {
namespace JNX {
namespace TrM {

class JNXTraceData;

// The traces kept beside the live sweep, in the order they were added, and
// their part of the "Traces" settings group: the files they are tied to.
class JNXTracesStore : public QObject,
                       public ZData::Abstract::TrM::TTracesStore<JNXTracesStore, JNXTraceData> {
    Q_OBJECT
public:
    explicit JNXTracesStore(QObject* parent = nullptr);
    // Deletes every trace.
    ~JNXTracesStore() override;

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
} // namespace JNX
} // namespace ZData

extern template class ZData::Abstract::TrM::TTracesStore<ZData::JNX::TrM::JNXTracesStore,
                                                    ZData::JNX::TrM::JNXTraceData>;
