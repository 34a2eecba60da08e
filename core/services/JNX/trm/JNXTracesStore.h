#pragma once

#include "core/common/IComponentSettings.h"
#include "core/common/ITaggable.h"
#include "core/common/ZConstants.h"

#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QVector>

namespace ZData {
namespace JNX {
namespace TrM {

class JNXTraceData;

// The traces kept beside the live sweep, in the order they were added, and
// their part of the "Traces" settings group: the files they are tied to.
class JNXTracesStore : public QObject, public ZCore::ITaggable, public ZCore::IComponentSettings {
    Q_OBJECT
public:
    static constexpr int MAX_TRACES = 6;
    // Keys inside the "Traces" group: the array of files and, per entry,
    // the file's absolute path.
    static constexpr QLatin1String KEY_LOADED = ZCore::Constants::latin1("loaded");
    static constexpr QLatin1String KEY_PATH = ZCore::Constants::latin1("path");

    explicit JNXTracesStore(QObject* parent = nullptr);
    // Deletes every trace.
    ~JNXTracesStore() override;

    QString tag() const override;

    // Takes the trace over. A full store refuses it and deletes it, so the
    // caller never keeps a refused trace; false then. A null trace, or one
    // the store holds already, is refused and left alone.
    bool addTrace(JNXTraceData* trace);
    // Deletes the trace; later traces move up one position.
    void removeTrace(int idx);

    // Null (soft assertion) outside 0 .. count - 1.
    JNXTraceData* getTrace(int idx) const;
    int getTracesCount() const;
    // Traces tied to a file that exists now.
    quint16 getLoadedFromFileCount() const;
    // <AppData>/traces/<class code>: default folder of the trace file dialogs.
    QString getTracesDir() const;

    void generateDefaultSettings(ZCore::ZSettings& settings) override;
    // Rewrites "loaded" with the paths of the traces tied to existing files.
    void saveSettings(ZCore::ZSettings& settings) override;
    // Empties the store; the owner reloads the listed files.
    void restoreSettings(ZCore::ZSettings& settings) override;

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

private:
    void initDirs();

    const QString _traces_dir_name = QStringLiteral("traces");
    QString _traces_dir;
    QVector<JNXTraceData*> _traces;
};

} // namespace TrM
} // namespace JNX
} // namespace ZData
