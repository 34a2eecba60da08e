#pragma once

#include "core/common/EDeviceOptions.h"
#include "core/common/ISettingsRestorable.h"
#include "core/common/TFrequency.h"
#include "core/common/TScanPoint.h"
#include "core/common/TSingleton.h"
#include "core/managers/TCommandHeader.h"
#include "core/managers/TDeviceReply.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/EWBQScanPP.h"
#include "core/services/abstract/ScanBandwidth.h"
#include "core/services/abstract/ScanProgress.h"
#include "core/services/WBQ/ds/WBQScanPostProcess.h"
#include "core/services/abstract/ASDataScan.h"

#include <QMetaObject>
#include <QVector>
#include <QtGlobal>

namespace ZCore {
class ZSettings;
}

namespace ZData {
namespace DM {
class CommandQueueElem;
}
namespace WBQ {

class SWBQCalibration;
class SWBQDeviceParams;
namespace DS {
class WBQDataScanBuffers;
class WBQRangeSliced;
class WBQScanChannelCounter;
class WBQScanCWMode;
}

// Data scan of the WBQ network analyzer: the sweep loop, one slice request
// in flight at a time. The slice's bytes, the channel buffers, the
// post-processing values, CW mode and the profile section have their own
// classes in ds/.
class SWBQDataScan : public ZData::Abstract::ASDataScan,
                     public ZCore::TSingleton<SWBQDataScan>,
                     public ZCore::ISettingsRestorable {
    Q_OBJECT
    friend class ZCore::TSingleton<SWBQDataScan>;

public:
    ~SWBQDataScan() override;

    QString tag() const override;
    void linkServices() override;

public slots:
    void slotStart() override;
    void slotStop() override;
    void slotResetScan() override;

    // ---- Sweep range and processed points, read by the traces ----
public:
    void loadResources() override;
    void unloadResources() override;
    // Owned; exists from loadResources to unloadResources.
    DS::WBQRangeSliced* getRangeSliced() const { return _scan_range; }
    // Empties out, then copies up to n processed points of the channel
    // (clamped to 1..2) from start_idx on.
    void copyProcessedPoints(quint16 channel, quint32 start_idx, quint32 n,
                             QVector<ZData::TScanPoint>& out) const;
    // ---- calibration measurement: raw points before the pipelines ----
    // Empties out, then copies up to n accumulated points of the channel
    // (clamped to 1..2) from start_idx on.
    void copyAccumulatedPoints(quint16 channel, quint32 start_idx, quint32 n,
                               QVector<ZData::TScanPoint>& out) const;
    // The reference resistance while its processing step is on, else 50 ohms.
    float getRefImpedance() const { return _post_process.refImpedance(); }
    // ---- end of the traces block ----

private:
    SWBQDataScan();

    SWBQCalibration* _wbq_calib = nullptr;
    SWBQDeviceParams* _wbq_dp = nullptr;

    // ---- Post-processing switches and values (read by the pipeline steps) ----
public:
    qint32 getElDelayValue() const { return _post_process.elDelayValue(); }
    quint16 getRefResistValue() const { return _post_process.refResistValue(); }
    bool isElDelayApplied() const { return _post_process.isApplied(EWBQScanPP::EL_DELAY); }
    bool isRefResistApplied() const { return _post_process.isApplied(EWBQScanPP::REF_RESIST); }

    // Clamp and store, reprocess the sweep and emit the change signal.
    void setElDelayValue(qint32 picoseconds);
    void setRefResistValue(quint16 ohms);
    // Sets or clears one bit of the flag word, rebuilds both pipelines and
    // emits signalChangedPostProcess; the points are not reprocessed.
    void setPostProcess(EWBQScanPP bit, bool enabled);

private:
    DS::WBQScanPostProcess _post_process;
    // ---- end of post-processing block ----
    // ---- traces block ----
    DS::WBQRangeSliced* _scan_range = nullptr;
    // ---- end of the traces block ----

    // ---- Sweep loop, settings, CW mode and calibration hand-over ----
public:
    // No channel: before the first restore and after unloadResources.
    static constexpr quint16 NO_CHANNEL = 65535;

    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;
    bool loadConnections() override;
    bool unloadConnections() override;

    quint16 getActiveScanChannel() const { return _active_channel; }
    DS::WBQScanChannelCounter* getScanChannelCounter() const { return _channel_counter; }
    bool isRangeDataReady() const;
    // Processed points of the channel (clamped to 1..2).
    quint32 getPointsCount(quint16 channel) const;
    bool hasScanPoint(quint16 channel, quint32 index) const;
    // The point at the index clamped to the processed points; a zero point
    // when there are none.
    ZData::TScanPoint getScanPoint(quint16 channel, quint32 index) const;
    bool isTimeAvgEnabled() const;
    quint16 getTimeAvgWindowSize() const;
    bool isUseCWMode() const;
    const ZCore::TFrequency* getCWModeValue() const;

    // Runs the pipelines of the scanned channels over their accumulated
    // points; with mark_ready the charts may draw them.
    void processScanData(bool mark_ready);
    // Applies a change between two slices: the handlers of
    // signalFinishedIteration run with the scan paused at the first slice.
    void restartScan();

    void setElDelayApplied(bool enabled);
    void setRefResistApplied(bool enabled);
    void setTimeAvgEnabled(bool enabled);
    void setTimeAvgWindowSize(quint16 passes);

    void setUseCWMode(bool enabled);
    void setCWModeValue(double hz);
    // Set by the calibration service while it drives the sweep.
    void setIsCalibrationScanActive(bool active);
    // The channel a standard's capture reads its points from, kept in the
    // sweep whatever the views ask meanwhile; 0 once no capture sweeps.
    void setCaptureChannel(quint16 channel);
    void setPipelinesActive(bool active);

signals:
    void signalProcessedScanRange();
    void signalParsedScanChannelData(ZData::WBQ::EWBQScanChannels target_channel, quint32 start_idx,
                                     quint16 slice_length);
    void signalProcessedScanChannelData(ZData::WBQ::EWBQScanChannels target_channel);
    void signalChangedActiveScanChannel(ZData::WBQ::EWBQScanChannels new_channel);
    void signalClearedBuffersData();
    void signalChangedPostProcess(ZData::WBQ::EWBQScanPP changing_pp, bool is_enabled);
    void signalChangedElDelayValue();
    void signalChangedRefResistValue();
    void signalReportScanProgress(quint16 job_percent);
    void signalChangedUseCWMode(bool cw_mode_enabled);
    void signalCWModeEnabledSent();

public slots:
    void slotProcessDeviceReply(ZData::DM::CommandQueueElem* current_process, ZData::TDeviceReply device_reply);
    void slotGotDeviceParams(ZData::EDeviceOptions option);
    void slotStartedCalibration();
    void slotFinishedCalibration();
    void slotProcessScanRange();
    void slotProcessDataScan(ZData::TDeviceReply device_reply);
    void slotPostDeviceStartup();
    void slotSerialPortClosed();
    void slotRewind();
    void slotSystemStop();
    void slotClearBuffersData();
    // The channels asked for: the channel counter's target, or a channel
    // set outright (the profile's restore, or where no view counts);
    // channels above 2 count as S21. A capture's channel is measured over
    // them.
    void setActiveScanChannel(ZData::WBQ::EWBQScanChannels channel);

protected:
    // CW mode holds the sweep.
    bool holdsSweep() const override;

private:
    void enqueueRequestScan();
    // The asked channels, or the capture's alone when they leave it out.
    void applyScanChannel();
    // The calibration service's bandwidth index, or 0 when the device's
    // list has no such entry (logged).
    quint8 bandwidthIdxToSend();
    void requestDataScan(const ZData::TCommandHeader& header);
    void disconnectAll();
    void dropReplyAndRequestAgain(const QString& reason);
    void checkTerminationConditions();
    bool hasResources() const;
    QString flagsText() const;

    quint16 _active_channel = NO_CHANNEL;
    quint16 _asked_channel = NO_CHANNEL;
    quint16 _capture_channel = 0;
    DS::WBQScanChannelCounter* _channel_counter = nullptr;
    // Exists from loadResources to unloadResources.
    DS::WBQDataScanBuffers* _buffers = nullptr;
    // Owned (a child); forwards its signals as this service's.
    DS::WBQScanCWMode* const _cw;
    ZData::Abstract::ScanProgress _progress;
    bool _calib_scan_active = false;
    bool _calib_state_reported = false;
    ZData::Abstract::ScanBandwidth _bandwidth;
    QVector<QMetaObject::Connection> _connections;
    // Reused for every slice.
    QVector<ZData::TScanPoint> _slice_points[2];
    // ---- end of the sweep loop block ----
};

} // namespace WBQ
} // namespace ZData
