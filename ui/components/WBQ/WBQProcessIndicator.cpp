/*
 * Connects the shared process indicator to the WBQ services: the constructor hands both to the
 * base class and links their signals to slots this class inherits. A null service only loses its
 * own connections.
 */
#include "WBQProcessIndicator.h"

#include "core/common/ZAssert.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/cal/WBQCalibTransfer.h"

namespace Ui::Components::WBQ {

WBQProcessIndicator::WBQProcessIndicator(ZData::WBQ::SWBQCalibration* calibration,
                                         ZData::WBQ::SWBQDataScan* data_scan, QWidget* parent)
    : AProcessIndicator(calibration, data_scan, parent)
{
    using ZData::WBQ::SWBQDataScan;
    Z_ASSERT_PTR(calibration);
    Z_ASSERT_PTR(data_scan);
    if (calibration) {
        // The link is made to the transfer object that exists now; a different one returned later
        // would not be connected.
        if (ZData::WBQ::CAL::WBQCalibTransfer* transfer = calibration->getCalibTransfer()) {
            connect(transfer, &ZData::WBQ::CAL::WBQCalibTransfer::signalInitRequestCalibData, this,
                    &WBQProcessIndicator::slotInitRequestCalibData);
        }
    }
    if (data_scan) {
        // Progress and CW mode both come from the scan service, so they share one null check.
        connect(data_scan, &SWBQDataScan::signalReportScanProgress, this, &WBQProcessIndicator::slotReportScanProgress);
        connect(data_scan, &SWBQDataScan::signalChangedUseCWMode, this, &WBQProcessIndicator::slotChangedUseCWMode);
    }
}

WBQProcessIndicator::~WBQProcessIndicator() = default;

} // namespace Ui::Components::WBQ
