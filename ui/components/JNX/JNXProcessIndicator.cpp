/*
 * Connects the calibration transfer and the data scan to progress slots inherited from
 * AProcessIndicator; this class adds no behaviour beyond the wiring. Three transfer signals mark a
 * calibration being requested, starting to be sent and finished, and two scan signals report sweep
 * progress and a change of CW mode. A missing service trips an assertion, and its connections are
 * then skipped.
 */
#include "JNXProcessIndicator.h"

#include "core/common/ZAssert.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/cal/JNXCalibTransfer.h"

namespace Ui::Components::JNX {

JNXProcessIndicator::JNXProcessIndicator(ZData::JNX::SJNXCalibration* calibration,
                                         ZData::JNX::SJNXDataScan* data_scan, QWidget* parent)
    : AProcessIndicator(calibration, data_scan, parent)
{
    using ZData::JNX::SJNXDataScan;
    using ZData::JNX::CAL::JNXCalibTransfer;
    Z_ASSERT_PTR(calibration);
    Z_ASSERT_PTR(data_scan);
    if (calibration) {
        // A calibration service without a transfer object is accepted without an assertion; the
        // indicator then receives the scan signals alone.
        if (JNXCalibTransfer* transfer = calibration->getCalibTransfer()) {
            connect(transfer, &JNXCalibTransfer::signalInitRequestCalibData, this,
                    &JNXProcessIndicator::slotInitRequestCalibData);
            connect(transfer, &JNXCalibTransfer::signalInitSendCalibData, this,
                    &JNXProcessIndicator::slotInitSendCalibData);
            connect(transfer, &JNXCalibTransfer::signalFinishedSendCalibData, this,
                    &JNXProcessIndicator::slotFinishedSendCalibData);
        }
    }
    if (data_scan) {
        connect(data_scan, &SJNXDataScan::signalReportScanProgress, this, &JNXProcessIndicator::slotReportScanProgress);
        connect(data_scan, &SJNXDataScan::signalChangedUseCWMode, this, &JNXProcessIndicator::slotChangedUseCWMode);
    }
}

JNXProcessIndicator::~JNXProcessIndicator() = default;

} // namespace Ui::Components::JNX
