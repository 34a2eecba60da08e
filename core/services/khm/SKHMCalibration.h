#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASCalibration.h"
#include "core/services/khm/EKHMRangeNo.h"
#include "core/services/khm/ds/KHMScanPoint.h"

#include <QMetaObject>
#include <QVector>
#include <QtGlobal>
#include <memory>

namespace ZData {
namespace KHM {

class SKHMDataScan;
namespace CAL {
class KHMCalibData;
}

// Through calibration of the KHM spectrum analyzer: the levels of one whole
// pass of range FIRST taken with a through in place, subtracted by point
// index from later sweeps of FIRST while the data scan's switch is set.
//
// The reference is only valid for the grid it was taken on: a change of
// FIRST's range, point count or layout drops it, as does a closed link
// (serial port or HTTP bridge). A capture under way is then abandoned,
// so that the next end of a range cannot mark half a reference valid. A
// capture takes slices from the first slice of a pass on and ends with the
// end of that pass.
class SKHMCalibration : public ZData::Abstract::ASCalibration,
                        public ZCore::TSingleton<SKHMCalibration> {
    Q_OBJECT
    friend class ZCore::TSingleton<SKHMCalibration>;

public:
    // The through reference: one level per point index of range FIRST.
    static constexpr int REFERENCE_POINTS = 1000;

    ~SKHMCalibration() override;

    QString tag() const override;
    void linkServices() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    void loadResources() override;
    void unloadResources() override;

    // Starts a capture (a capture under way starts again).
    void setupCalibration();
    void startCalibration();
    void finishCalibration();
    void removeCalibration();
    bool isCalibrated() const;
    bool isCapturing() const { return bool(_capture_end); }
    // Subtracts the reference from the levels of points start .. start +
    // count - 1; never reads past the reference or the points.
    void applyCalibration(QVector<DS::KHMScanPoint>& points, quint16 start_idx, quint16 count) const;
    void restoreSettings();
    quint8 getBandwidthIdx() const { return _bandwidth_idx; }

public slots:
    void slotSerialPortClosed();
    void slotParsedScanRangeData(ZData::KHM::EKHMRangeNo range_no, quint16 start_idx, quint16 slice_length);
    void slotProcessedLastRangeSlice(ZData::KHM::EKHMRangeNo range_no);

private:
    SKHMCalibration();

    // Clears the reference and abandons a capture under way.
    void dropReference();
    void stopCapture();

    SKHMDataScan* _khm_ds = nullptr;
    std::unique_ptr<CAL::KHMCalibData> _calib_data;
    quint8 _bandwidth_idx = 0;
    QVector<QMetaObject::Connection> _connections;
    // The capture's two connections; both empty while none runs.
    QMetaObject::Connection _capture_parsed;
    QMetaObject::Connection _capture_end;
    // The capture has seen the first slice of a pass, and the last one:
    // only a whole pass makes a reference.
    bool _capture_pass_started = false;
    bool _capture_pass_ended = false;
    // Reused for every captured slice.
    QVector<DS::KHMScanPoint> _slice_source;
};

} // namespace KHM
} // namespace ZData
