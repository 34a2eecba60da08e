#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASCalibration.h"
#include "core/services/khm/EKHMRangeNo.h"
#include "core/services/khm/EKHMThroughDrop.h"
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
// The reference belongs to the grid and the RF output it was taken with.
// Another start or stop of FIRST, another output or a closed link (serial
// port or HTTP bridge) drops it. FIRST's point count follows the generator
// mode's layout alone: on the other layout the reference waits, unused,
// until the mode brings its grid back. A capture under way is abandoned by
// any change of FIRST's grid, of the output or of the link, so that the
// next end of a range cannot mark half a reference valid; the reference it
// replaced is then kept as the change keeps a reference. Each drop and
// each abandoned capture is announced by signalDroppedCalibration. A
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

    // Starts a capture (a capture under way starts again); the reference
    // is cleared before signalStartedCalibration.
    void setupCalibration();
    void startCalibration();
    void finishCalibration();
    void removeCalibration();
    // A reference for FIRST's grid as it is now: the levels are relative to
    // the through while the data scan subtracts it.
    bool isCalibrated() const;
    // A reference is kept, for FIRST's grid now or for the other layout's.
    bool hasReference() const;
    bool isCapturing() const { return bool(_capture_end); }
    // Subtracts the reference from the levels of points start .. start +
    // count - 1; never reads past the reference or the points.
    void applyCalibration(QVector<DS::KHMScanPoint>& points, quint16 start_idx, quint16 count) const;
    void restoreSettings();
    quint8 getBandwidthIdx() const { return _bandwidth_idx; }

signals:
    // The reference was dropped, or a capture under way abandoned
    // (capture_abandoned), for the reason given.
    void signalDroppedCalibration(ZData::KHM::EKHMThroughDrop reason, bool capture_abandoned);

public slots:
    void slotSerialPortClosed();
    void slotFirstRangeLayoutChanged();
    void slotGeneratorOutputChanged();
    void slotParsedScanRangeData(ZData::KHM::EKHMRangeNo range_no, quint16 start_idx, quint16 slice_length);
    void slotProcessedLastRangeSlice(ZData::KHM::EKHMRangeNo range_no);

private:
    SKHMCalibration();

    // FIRST's grid as the reference records it.
    struct Grid {
        double start_hz = 0.0;
        double stop_hz = 0.0;
        quint16 points = 0;
    };

    // Clears the reference and abandons a capture under way; announced
    // when there was either.
    void dropReference(EKHMThroughDrop reason);
    void stopCapture();
    // False without a FIRST range.
    bool readFirstGrid(Grid& grid) const;
    // The generator's RF-output index; 255 without a generator.
    quint8 rfoIndex() const;

    SKHMDataScan* _khm_ds = nullptr;
    std::unique_ptr<CAL::KHMCalibData> _calib_data;
    quint8 _bandwidth_idx = 0;
    // What the reference, or the capture under way, was taken with.
    Grid _reference_grid;
    quint8 _reference_rfo_index = 0;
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
    // The reference a capture replaces, with what it was taken with; null
    // when there was none or no capture runs.
    std::unique_ptr<CAL::KHMCalibData> _replaced;
    Grid _replaced_grid;
    quint8 _replaced_rfo_index = 0;
};

} // namespace KHM
} // namespace ZData
