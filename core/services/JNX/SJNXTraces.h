#pragma once

#include "core/common/ISettingsRestorable.h"
#include "core/common/TSingleton.h"
#include "core/services/abstract/ASTraces.h"

#include <QString>
#include <QVector>
#include <memory>

namespace ZData {
namespace JNX {

class SJNXCalibration;
class SJNXDataScan;
class SJNXDeviceParams;

namespace TrM {
class JNXDataScanTraceSource;
class JNXTraceData;
class JNXTracesFormatter;
class JNXTracesStore;
} // namespace TrM

// Traces service of the JNX reflectometer: up to six one-port traces beside
// the live sweep, taken from the current scan or loaded from trace files,
// and the trace files listed in the settings profile.
class SJNXTraces : public ZData::Abstract::ASTraces,
                   public ZCore::ISettingsRestorable,
                   public ZCore::TSingleton<SJNXTraces> {
    Q_OBJECT
    friend class ZCore::TSingleton<SJNXTraces>;

public:
    ~SJNXTraces() override;

    QString tag() const override;
    void linkServices() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    // The formatter and the store live from loadResources to unloadResources.
    void loadResources() override;
    void unloadResources() override;

    // Loads the file into a new trace of the store; false when the file did
    // not load or the store is full (the trace is then not kept).
    bool readTraceFile(const QString& path);
    // Saves the current scan; nothing is stored.
    bool saveTraceFile(const QString& path);
    // Stores the current scan as a memory trace; false (and nothing kept)
    // without a scan range or when the store is full.
    bool saveScanToMemory();
    // Saves a stored trace and ties it to the new file.
    bool saveTraceToFile(TrM::JNXTraceData* trace, const QString& path);

    // Null while the service is unloaded.
    TrM::JNXTracesStore* getTracesStore() const;
    // Positions in the profile's list of trace files that did not load at
    // the last restore.
    const QVector<qint16>& getFailedIndexes() const;

public slots:
    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

private:
    SJNXTraces();

    SJNXCalibration* _jnx_calib = nullptr;
    SJNXDataScan* _jnx_ds = nullptr;
    SJNXDeviceParams* _jnx_dp = nullptr;
    std::unique_ptr<TrM::JNXDataScanTraceSource> _trace_source;
    TrM::JNXTracesFormatter* _traces_formatter = nullptr;
    TrM::JNXTracesStore* _traces_store = nullptr;
};

} // namespace JNX
} // namespace ZData
