#pragma once

#include "core/common/EDeviceOptions.h"
#include "core/common/ISettingsRestorable.h"
#include "core/common/TFrequency.h"
#include "core/common/TScanPoint.h"
#include "core/common/TSingleton.h"
#include "core/managers/TCommandHeader.h"
#include "core/managers/TDeviceReply.h"
#include "core/services/JNX/EJNXScanPP.h"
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
namespace JNX {

class IJNXScanCorrection;
class SJNXCalibration;
class SJNXDeviceParams;
namespace DS {
class JNXDataScanAccumulator;
class JNXDataScanProcessor;
class JNXRangeSliced;
}

// Data scan of the JNX reflectometer: one S11 channel swept slice by slice,
// one request in flight at a time, the reply checked against the slice it
// answers before anything is stored.
class SJNXDataScan : public ZData::Abstract::ASDataScan,
                     public ZCore::TSingleton<SJNXDataScan>,
                     public ZCore::ISettingsRestorable {
    Q_OBJECT
    friend class ZCore::TSingleton<SJNXDataScan>;

public:
    ~SJNXDataScan() override;

    QString tag() const override;
    void linkServices() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    void loadResources() override;
    void unloadResources() override;

    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

    // Applies a change between two slices: the handlers of
    // signalFinishedIteration run with the scan paused and rewound.
    void restartScan();

    // ---- Point readers ----
    // The range slicer's ready flag: the processed points belong to the range.
    bool isRangeDataReady() const;
    quint32 getPointsCount() const;
    bool hasScanPoint(quint32 index) const;
    // The processed point at the index clamped to the points; a zero point
    // when there are none.
    ZData::TScanPoint getScanPoint(quint32 index) const;
    // Empties out, then copies up to count processed points from start on.
    void copyScanPoints(quint32 start, quint32 count, QVector<ZData::TScanPoint>& out) const;
    // The same over the latest raw points (not averaged, not processed): the
    // calibration reads the slice signalParsedScanChannelData announced.
    void copyRawScanPoints(quint32 start, quint32 count, QVector<ZData::TScanPoint>& out) const;
    // The reference resistance while its step is on, else 50 ohms.
    float getRefImpedance() const;
    // Owned; exists from loadResources to unloadResources.
    DS::JNXRangeSliced* getScanRange() const { return _scan_range; }

    // ---- Post-processing and CW mode ----
    bool isElDelayApplied() const;
    bool isRefResistApplied() const;
    bool isTimeAvgEnabled() const;
    quint16 getTimeAvgWindowSize() const;
    bool isUseCWMode() const { return _use_cw_mode; }
    qint32 getElDelayValue() const { return _post_process.elDelayValue(); }
    quint16 getRefResistValue() const { return _post_process.refResistValue(); }
    const ZCore::TFrequency& getCWModeValue() const { return _cw_value; }

    void setElDelayApplied(bool enabled);
    void setRefResistApplied(bool enabled);
    void setTimeAvgEnabled(bool enabled);
    // Clamped to -9999..9999 ps.
    void setElDelayValue(qint32 picoseconds);
    // Clamped to 25..100 ohms.
    void setRefResistValue(quint16 ohms);
    // Clamped to 1..100 passes.
    void setTimeAvgWindowSize(quint16 passes);
    void setCWModeValue(const ZCore::TFrequency& frequency);
    void setUseCWMode(bool enabled);

signals:
    void signalProcessedScanRange();
    void signalParsedScanChannelData(quint32 start_idx, quint16 slice_length);
    void signalProcessedScanChannelData();
    void signalClearedBufferData();
    void signalChangedPostProcess(ZData::JNX::EJNXScanPP changing_pp, bool is_enabled);
    void signalChangedElDelayValue();
    void signalChangedRefResistValue();
    void signalReportScanProgress(quint16 job_percent);
    void signalChangedUseCWMode(bool cw_mode_enabled);

public slots:
    void slotProcessDeviceReply(ZData::DM::CommandQueueElem* current_process, ZData::TDeviceReply device_reply);
    void slotGotDeviceParams(ZData::EDeviceOptions option);
    // Calibration start and end: between them the pipeline is bypassed and
    // the averaging suspended, so the calibration measures raw points.
    void slotStartedCalibration();
    void slotFinishedCalibration();
    void slotProcessScanRange();
    void slotProcessDataScan(ZData::TDeviceReply device_reply);
    void slotPostDeviceStartup();
    void slotSerialPortClosed();
    void slotStart() override;
    void slotStop() override;
    void slotRewind();
    void slotResetScan() override;
    void slotClearBufferData();

protected:
    // CW mode holds the sweep.
    bool holdsSweep() const override { return _use_cw_mode; }

private:
    SJNXDataScan();

    void enqueueRequestScan();
    void requestDataScan(const ZData::TCommandHeader& header);
    void pushCWMode();
    void sendCWMode(const ZData::TCommandHeader& header);
    quint8 bandwidthIdxToSend();
    void processScanData();
    void processChangedSlice(quint32 start, quint16 n);
    void reprocessAndPublish(bool mark_ready);
    void setPostProcess(EJNXScanPP bit, bool enabled);
    void rebuildPipeline();
    void checkTerminationConditions();
    void dropReplyAndRequestAgain(const QString& reason);
    void disconnectAll();

    SJNXCalibration* _jnx_calib = nullptr;
    SJNXDeviceParams* _jnx_dp = nullptr;
    // The calibration's correction and bandwidth; null without one.
    IJNXScanCorrection* _correction = nullptr;
    DS::JNXRangeSliced* _scan_range = nullptr;
    DS::JNXDataScanAccumulator* _accumulator = nullptr;
    DS::JNXDataScanProcessor* _processor = nullptr;
    ZData::WBQ::DS::WBQScanPostProcess _post_process;
    bool _use_cw_mode = false;
    ZCore::TFrequency _cw_value{0.0};
    ZData::Abstract::ScanProgress _progress;
    ZData::Abstract::ScanBandwidth _bandwidth;
    QVector<QMetaObject::Connection> _connections;
    // Reused for every slice.
    QVector<ZData::TScanPoint> _slice_points;
};

} // namespace JNX
} // namespace ZData
