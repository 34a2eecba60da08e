#pragma once

#include <QtGlobal>

namespace ZData {
namespace KHM {

class SKHMDataScan;

namespace DS {

// The KHM data scan's side of a through reference (SKHMCalibration): the
// capture's bypass of FIRST's pipeline, the subtraction switch when a
// reference is taken, removed or dropped, and the watch on FIRST's grid,
// which a reference taken by point index depends on.
class KHMDataScanThrough {
public:
    explicit KHMDataScanThrough(SKHMDataScan& khm_ds);
    KHMDataScanThrough(const KHMDataScanThrough&) = delete;
    KHMDataScanThrough& operator=(const KHMDataScanThrough&) = delete;

    // FIRST's grid as it is now is the one later checks compare with.
    void takeFirstGrid();
    // Emits the data scan's signalFirstRangeLayoutChanged when FIRST's
    // start, stop or point count differ from the last grid taken.
    void checkFirstGrid();

    // What the data scan does on SKHMCalibration's started, finished and
    // dropped signals.
    void startedCalibration();
    void finishedCalibration();
    void droppedCalibration();

private:
    // Voids what views held or drew of FIRST, then shows its pass so far
    // through the pipeline as it is now (nothing when there is none).
    void showFirstAnew();

    SKHMDataScan& _khm_ds;
    // FIRST's grid when signalFirstRangeLayoutChanged was last due.
    double _first_start_hz = 0.0;
    double _first_stop_hz = 0.0;
    quint16 _first_points = 0;
};

} // namespace DS
} // namespace KHM
} // namespace ZData
