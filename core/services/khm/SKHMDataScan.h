#pragma once

#include "core/common/EDeviceOptions.h"
#include "core/common/ISettingsRestorable.h"
#include "core/common/TSingleton.h"
#include "core/managers/TCommandHeader.h"
#include "core/managers/TDeviceReply.h"
#include "core/services/abstract/ASDataScan.h"
#include "core/services/abstract/ScanBandwidth.h"
#include "core/services/khm/EKHMRangeNo.h"
#include "core/services/khm/EKHMScanPP.h"
#include "core/services/khm/ds/KHMAskedSlice.h"
#include "core/services/khm/ds/KHMRangeUsers.h"
#include "core/services/khm/ds/KHMScanPoint.h"

#include <QMetaObject>
#include <QPointF>
#include <QVector>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace ZCore {
class ZSettings;
}

namespace ZData {
namespace DM {
class CommandQueueElem;
}
namespace KHM {

class SKHMCalibration;
class SKHMDeviceParams;
namespace DS {
class KHMDataScanAccumulator;
class KHMDataScanProcessor;
class KHMDataScanThrough;
class KHMRangeSliced;
class KHMScanGenerator;
class KHMScanSettings;
}

// Data scan of the KHM spectrum analyzer: sweeps up to four ranges slice by
// slice (one request in flight at a time), keeps each range's points, runs
// range FIRST through the pipeline (the through calibration), owns the
// tracking generator and the trace-holder points.
//
// What the through calibration works with:
// - capture: every stored slice is announced by signalParsedScanRangeData
//   (range, first point index, point count); the levels of the pass as
//   received, before the pipeline, come from copyAccumulatorData. The end
//   of a range's pass is signalProcessedLastRangeSlice (range).
// - subtraction: while THROUGH_CALIBRATION is set the FIRST pipeline holds
//   DS::KHMPSCalibration, which calls SKHMCalibration::applyCalibration
//   (points, 0, n) after each slice with n never beyond
//   SKHMCalibration::REFERENCE_POINTS.
// - invalidation: signalFirstRangeLayoutChanged when FIRST's start, stop or
//   point count changed (a page edit, the device limits, a restore, the S21
//   layout): a reference taken by point index no longer fits;
//   signalGeneratorOutputChanged when the generator's RF output was set: a
//   reference holds for the output level it was taken at.
// - a dropped reference or an abandoned capture ends the subtraction and
//   the capture's bypass (SKHMCalibration::signalDroppedCalibration); the
//   pass so far shows as received, and the pause state is announced.
// - a capture started, a reference taken, removed or dropped, and a
//   generator mode applied void what views held or drew of FIRST
//   (signalFirstLevelsChanged).
// - a capture or removal is started at the end of an iteration through
//   requestRewind (FIRST) and resumes the loop with setIsPaused.
// DS::KHMDataScanThrough does the scan's part of each step.
class SKHMDataScan : public ZData::Abstract::ASDataScan,
                     public ZCore::TSingleton<SKHMDataScan>,
                     public ZCore::ISettingsRestorable {
    Q_OBJECT
    friend class ZCore::TSingleton<SKHMDataScan>;
    // Switches FIRST's pipeline and the subtraction for the reference.
    friend class DS::KHMDataScanThrough;

public:
    static constexpr int RANGES_COUNT = DS::KHMRangeUsers::RANGES_COUNT;

    ~SKHMDataScan() override;

    QString tag() const override;
    void linkServices() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    void loadResources() override;
    void unloadResources() override;

    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

    // Null for a range without an accumulator (before loadResources).
    DS::KHMRangeSliced* getRangeSliced(EKHMRangeNo range_no) const;
    bool hasRangeData(EKHMRangeNo range_no) const;
    // FIRST after the pipeline, the others as received; empty when none.
    const QVector<DS::KHMScanPoint>& getRangeData(EKHMRangeNo range_no) const;
    void copyRangeData(EKHMRangeNo range_no, QVector<DS::KHMScanPoint>& out) const;
    // Null for a range without one (before loadResources).
    const DS::KHMDataScanAccumulator* getAccumulator(EKHMRangeNo range_no) const { return accumulator(range_no); }
    // The range's points as received, before any pipeline.
    void copyAccumulatorData(EKHMRangeNo range_no, QVector<DS::KHMScanPoint>& out) const;
    // The point at the index clamped into the range's points; a zero point
    // when there are none.
    DS::KHMScanPoint getRangePoint(EKHMRangeNo range_no, int index) const;
    bool isRangePointIndexValid(EKHMRangeNo range_no, int index) const;

    // The trace-holder curve the chart view computes; an empty vector keeps
    // the last one.
    void setHolderData(const QVector<QPointF>& points);
    const QVector<DS::KHMScanPoint>& getHolderData() const { return _holder_points; }

    // Owned; exists from loadResources to unloadResources.
    DS::KHMScanGenerator* getScanGenerator() const { return _scan_generator; }
    // Queues the generator command; its payload is the generator's state
    // when the command is sent.
    void sendGeneratorSetup();

    // A chart view of the range switched on (true) or off (false). The sweep
    // turns over the ranges that have views (FIRST when none has). Below
    // zero nothing changes (logged).
    void changeRangeUsers(EKHMRangeNo range_no, bool on);
    // The views on, over every range, and of one range.
    quint16 getRangeUsers() const { return _range_users.total(); }
    quint16 getRangeUsers(EKHMRangeNo range_no) const { return _range_users.of(range_no); }
    quint16 getRangesCount() const { return _ranges_count; }
    EKHMRangeNo getCurrentRange() const { return _current_range; }
    EKHMRangeNo getNextRange() const { return _next_range; }

    // Rewinds the range and pauses at the end of the slice in flight (at
    // once when paused), then emits signalFinishedIteration.
    void requestRewind(EKHMRangeNo range_no);

    quint16 getPostProcess() const { return _post_process; }
    bool isPostProcessApplied(EKHMScanPP bit) const { return _post_process & quint16(bit); }
    void clearDataScanProcessorData();

signals:
    void signalProcessedScanRange();
    void signalParsedScanRangeData(ZData::KHM::EKHMRangeNo range_no, quint16 start_idx, quint16 slice_length);
    void signalProcessedScanRangeData(ZData::KHM::EKHMRangeNo range_no);
    void signalClearedBuffersData(ZData::KHM::EKHMRangeNo range_no);
    void signalChangedPostProcess(ZData::KHM::EKHMScanPP changing_pp, bool is_enabled);
    void signalProcessedLastRangeSlice(ZData::KHM::EKHMRangeNo range_no);
    void signalChangedUseCWMode(bool cw_mode_enabled);
    // FIRST's start, stop or point count changed: a through reference
    // taken on the old points no longer applies.
    void signalFirstRangeLayoutChanged();
    // The generator's RF output was set (also to the one it had), on the
    // page or by a restore.
    void signalGeneratorOutputChanged();
    // FIRST's levels mean something else from now on (a through reference
    // captured, removed or dropped, another generator mode): what a view
    // held or drew of them is void. The trace-holder curve is emptied
    // before; FIRST's pass so far is announced again after, when any.
    void signalFirstLevelsChanged();

public slots:
    void slotProcessDeviceReply(ZData::DM::CommandQueueElem* current_process, ZData::TDeviceReply device_reply);
    void slotGotDeviceParams(ZData::EDeviceOptions option);
    void slotScanGeneratorModeChanged();
    void slotScanGeneratorRFOIndexChanged();
    void slotScanGeneratorTargetFreqChanged();
    void slotStartedCalibration();
    void slotFinishedCalibration();
    void slotDroppedCalibration();
    void slotProcessScanRange();
    void slotScanRangeReachedEnd();
    void slotFinishedParsingDeviceParams();
    void slotPostDeviceStartup();
    void slotSerialPortClosed();
    void slotStart() override;
    void slotStop() override;
    void slotRewind(ZData::KHM::EKHMRangeNo range_no);
    void slotSystemStop();
    void slotResetScan() override;
    void slotClearBuffersData(ZData::KHM::EKHMRangeNo range_no);

private:
    SKHMDataScan();

    void updateRangesCount();
    void requestSlice();
    // layout: the count of generator modes applied when the command was
    // queued.
    void writeScanRequest(const ZData::TCommandHeader& header, quint32 layout);
    void writeGeneratorSetup(const ZData::TCommandHeader& header);
    void processScanReply(const ZData::TDeviceReply& reply);
    void processRangeSlice(EKHMRangeNo range_no);
    void continueScan();
    void setPostProcess(EKHMScanPP bit, bool enabled);
    // The generator's mode applied to the sweep: FIRST's layout, the range
    // count, the arrangement and the through-calibration switch.
    void applyGeneratorMode();
    // Empties the trace-holder curve and emits signalFirstLevelsChanged.
    void voidFirstLevels();
    void postChartArrangement(int arrangement_idx);
    // RF-input indexes the device does not list become 0.
    void checkRFInputIndexes();
    quint8 bandwidthIdxToSend(const DS::KHMRangeSliced& range);
    void disconnectAll();
    DS::KHMDataScanAccumulator* accumulator(EKHMRangeNo range_no) const;
    // Whether the rotation sweeps the range, and the range it sweeps next.
    bool isSwept(EKHMRangeNo range_no) const { return _range_users.isSwept(range_no, _ranges_count); }
    EKHMRangeNo sweptAfter(EKHMRangeNo range_no) const { return _range_users.sweptAfter(range_no, _ranges_count); }

    SKHMCalibration* _khm_calib = nullptr;
    SKHMDeviceParams* _khm_dp = nullptr;
    quint16 _ranges_count = 1;
    DS::KHMRangeUsers _range_users;
    EKHMRangeNo _current_range = EKHMRangeNo::FIRST;
    EKHMRangeNo _next_range = EKHMRangeNo::FIRST;
    DS::KHMAskedSlice _asked;
    QVector<DS::KHMDataScanAccumulator*> _accumulators;
    DS::KHMDataScanProcessor* _data_scan_processor = nullptr;
    DS::KHMScanGenerator* _scan_generator = nullptr;
    quint16 _post_process = 0;
    bool _range_switch_pending = false;
    // While the generator restores, a slice asked for waits for the
    // restored mode to be applied.
    bool _holding_requests = false;
    bool _request_held = false;
    // The generator mode the sweep is laid out for, and how many modes were
    // applied: a scan command queued before the last one was queued ahead of
    // that mode's generator command, and goes behind it.
    quint8 _applied_generator_mode = 0;
    quint32 _applied_generator_modes = 0;
    QVector<DS::KHMScanPoint> _holder_points;
    // Reused for every slice.
    QVector<DS::KHMScanPoint> _slice_points;
    const std::unique_ptr<DS::KHMDataScanThrough> _through;
    // The profile's scan group, and a restore waiting for the device's
    // options.
    const std::unique_ptr<DS::KHMScanSettings> _settings;
    // One per range: each says its own refused index once.
    std::vector<ZData::Abstract::ScanBandwidth> _bandwidth;
    QVector<QMetaObject::Connection> _connections;
};

} // namespace KHM
} // namespace ZData
