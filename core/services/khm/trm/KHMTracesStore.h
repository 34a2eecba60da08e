#pragma once

#include "core/common/IComponentSettings.h"
#include "core/common/ITaggable.h"
#include "core/common/ZConstants.h"

#include <QLatin1String>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

namespace ZData {
namespace KHM {
namespace TrM {

class KHMTraceData;
class KHMTraceHolderData;

// The stored traces and trace holders of the KHM family, in the order they
// were added, the folder their files go to by default, and their part of
// the "Traces" settings group: the files they are tied to. Every change is
// announced by a signal, delivered directly.
class KHMTracesStore : public QObject, public ZCore::ITaggable, public ZCore::IComponentSettings {
    Q_OBJECT
public:
    static constexpr int MAX_TRACES = 6;
    static constexpr QLatin1String KEY_LOADED = ZCore::Constants::latin1("loaded");
    static constexpr QLatin1String KEY_PATH = ZCore::Constants::latin1("path");

    explicit KHMTracesStore(QObject* parent = nullptr);
    // Deletes every entry, without signals.
    ~KHMTracesStore() override;

    QString tag() const override;

    // Takes the trace over. A full store refuses it and deletes it, so the
    // caller never keeps a refused trace; false then. A null trace, or one
    // the store holds already, is refused and left alone.
    bool addTrace(KHMTraceData* trace);
    // Takes the holder over whatever the count and makes it the current
    // holder; it counts toward the limit of addTrace.
    void addTraceHolder(KHMTraceHolderData* holder);
    // Deletes the entry; later entries move up one place.
    void removeTrace(int index);
    // Takes the holder out of the list. Chart series may still refer to it
    // while the removal is delivered, so it is deleted once control returns
    // to the event loop. A null holder, or one not in the list: nothing.
    void removeTraceHolder(KHMTraceHolderData* holder);
    // Only announces the holder's removal (the traces page, when the holder
    // is switched off).
    void notifyRemovingTraceHolder(int index);
    void clearTraces();

    int getTracesCount() const;
    // The caller keeps the index within 0 .. count - 1.
    KHMTraceData* getTrace(int index) const;
    quint16 getLoadedFromFileCount() const;
    // The holder added last while it is stored; null once it was removed or
    // deleted.
    KHMTraceHolderData* getTraceHolder() const;
    // <AppData>/traces/<class code>: default folder of the trace file dialogs.
    QString getTracesDir() const;

    void generateDefaultSettings(ZCore::ZSettings& settings) override;
    // Rewrites "loaded" with the absolute paths of the entries tied to
    // existing files.
    void saveSettings(ZCore::ZSettings& settings) override;
    // Empties the store; the traces service reloads the listed files.
    void restoreSettings(ZCore::ZSettings& settings) override;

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
    void initDirs();

    const QString _traces_dir_name = QStringLiteral("traces");
    QString _traces_dir;
    QVector<KHMTraceData*> _traces;
    // Guarded: removing, clearing or restoring deletes the holder.
    QPointer<KHMTraceHolderData> _current_holder;
};

} // namespace TrM
} // namespace KHM
} // namespace ZData
