#include "KHMDataScanThrough.h"

#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMDataScanAccumulator.h"
#include "core/services/khm/ds/KHMDataScanProcessor.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/ds/KHMScanPipeline.h"

namespace ZData {
namespace KHM {
namespace DS {

KHMDataScanThrough::KHMDataScanThrough(SKHMDataScan& khm_ds)
    : _khm_ds(khm_ds)
{
}

void KHMDataScanThrough::takeFirstGrid()
{
    const KHMRangeSliced* first = _khm_ds.getRangeSliced(EKHMRangeNo::FIRST);
    if (!first)
        return;
    _first_start_hz = first->getStart().hz();
    _first_stop_hz = first->getStop().hz();
    _first_points = first->getPointsCount();
}

void KHMDataScanThrough::checkFirstGrid()
{
    const KHMRangeSliced* first = _khm_ds.getRangeSliced(EKHMRangeNo::FIRST);
    if (!first)
        return;
    const double start = first->getStart().hz();
    const double stop = first->getStop().hz();
    const quint16 points = first->getPointsCount();
    if (start == _first_start_hz && stop == _first_stop_hz && points == _first_points)
        return;
    _first_start_hz = start;
    _first_stop_hz = stop;
    _first_points = points;
    emit _khm_ds.signalFirstRangeLayoutChanged();
}

void KHMDataScanThrough::startedCalibration()
{
    KHMDataScanProcessor* processor = _khm_ds._data_scan_processor;
    if (processor && processor->getPipeline())
        processor->getPipeline()->setBypass(true);
    _khm_ds.setPostProcess(EKHMScanPP::THROUGH_CALIBRATION, false);
    showFirstAnew();
}

void KHMDataScanThrough::finishedCalibration()
{
    _khm_ds.endCapture();
    KHMDataScanProcessor* processor = _khm_ds._data_scan_processor;
    if (processor && processor->getPipeline())
        processor->getPipeline()->setBypass(false);
    _khm_ds.setPostProcess(EKHMScanPP::THROUGH_CALIBRATION, true);
    _khm_ds.voidFirstLevels();
    _khm_ds.clearDataScanProcessorData();
    if (KHMDataScanAccumulator* acc = _khm_ds.accumulator(EKHMRangeNo::FIRST)) {
        acc->clear();
        // A pause of the user's, kept through a capture or a removal,
        // stays; else the sweep runs on.
        _khm_ds.resumeAfterChange();
    }
}

void KHMDataScanThrough::droppedCalibration()
{
    _khm_ds.endCapture();
    // The next slice runs FIRST through a pipeline without the reference.
    KHMDataScanProcessor* processor = _khm_ds._data_scan_processor;
    if (processor && processor->getPipeline())
        processor->getPipeline()->setBypass(false);
    _khm_ds.setPostProcess(EKHMScanPP::THROUGH_CALIBRATION, false);
    showFirstAnew();
    // A capture sweeps with the pause button off: an abandoned one
    // announces the sweep going on. A pause of the user's, kept through
    // the capture too, stays, with the button live to resume it.
    if (!_khm_ds.isPaused() || _khm_ds.isUserPaused())
        _khm_ds.resumeAfterChange();
}

void KHMDataScanThrough::showFirstAnew()
{
    // The holders restart, as on a Refresh: a maximum or minimum taken of
    // corrected levels would stay under the dBm axis.
    _khm_ds.voidFirstLevels();
    // The pass so far shows as received: under the dBm axis neither a point
    // nor a marker may read a level the reference corrected.
    const KHMDataScanAccumulator* acc = _khm_ds.accumulator(EKHMRangeNo::FIRST);
    KHMDataScanProcessor* processor = _khm_ds._data_scan_processor;
    if (acc && acc->hasData())
        _khm_ds.processRangeSlice(EKHMRangeNo::FIRST);
    else if (processor)
        processor->clearOutput();
}

} // namespace DS
} // namespace KHM
} // namespace ZData
