#pragma once

#include "core/common/ISettingsRestorable.h"
#include "core/common/TSingleton.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/abstract/ASTraces.h"

#include <QString>
#include <QVector>

namespace ZData {
namespace WBQ {

class SWBQCalibration;
class SWBQDataScan;
class SWBQDeviceParams;

namespace TrM {
class WBQTraceData;
class WBQTracesFormatter;
class WBQTracesStore;
} // namespace TrM

// Traces service of the WBQ network analyzer: up to six traces beside the
// live sweep, taken from the current scan or loaded from trace files, and
// the trace files listed in the settings profile.
class SWBQTraces : public ZData::Abstract::ASTraces,
                   public ZCore::ISettingsRestorable,
                   public ZCore::TSingleton<SWBQTraces> {
    Q_OBJECT
    friend class ZCore::TSingleton<SWBQTraces>;

public:
    ~SWBQTraces() override;

    QString tag() const override;
    void linkServices() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    // The formatter and the store live from loadResources to unloadResources.
    void loadResources() override;
    void unloadResources() override;

    // Loads the file into a new trace of the store; false when the file did
    // not load or the store is full.
    bool readTraceFile(const QString& path);
    // Saves the current scan; nothing is stored.
    bool saveTraceFile(const QString& path);
    // Stores the current scan of the channel (0 both, 1 S11, 2 S21) as a
    // memory trace.
    bool saveScanToMemory(EWBQScanChannels channel);
    // Saves a stored trace and ties it to the new file.
    bool saveTraceToFile(TrM::WBQTraceData* trace, const QString& path);

    // Null while the service is unloaded.
    TrM::WBQTracesStore* getTracesStore() const;
    // Positions in the profile's list of trace files that did not load at
    // the last restore.
    const QVector<qint16>& getIgnoredIndices() const;

public slots:
    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

signals:
    // A stored trace was saved to a file.
    void signalSavedMemoryFile();

private:
    SWBQTraces();

    SWBQCalibration* _wbq_calib = nullptr;
    SWBQDataScan* _wbq_ds = nullptr;
    SWBQDeviceParams* _wbq_dp = nullptr;
    TrM::WBQTracesFormatter* _traces_formatter = nullptr;
    TrM::WBQTracesStore* _traces_store = nullptr;
};

} // namespace WBQ
} // namespace ZData
