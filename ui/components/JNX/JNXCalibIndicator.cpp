/*
 * Redraws the calibration status from scratch, once on construction and again each time the
 * calibration service reports updated range matches. The text is either the factory caption or one
 * letter for each standard that the calibration data holds.
 */
#include "JNXCalibIndicator.h"

#include "core/common/ZAssert.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/cal/EJNXCalibrationType.h"
#include "core/services/JNX/cal/JNXCalibData.h"

namespace Ui::Components::JNX {

using ZData::JNX::EJNXCalibrationType;

JNXCalibIndicator::JNXCalibIndicator(ZData::JNX::SJNXCalibration* calibration, ZData::JNX::SJNXDataScan* data_scan,
                                     QMainWindow* main_window)
    : ACalibIndicator(main_window)
    , _jnx_calib(calibration)
    , _jnx_ds(data_scan)
{
    Z_ASSERT_PTR(_jnx_calib);
    Z_ASSERT_PTR(_jnx_ds);
    // Shows the current state without waiting for a first signal. During construction the call
    // resolves to this class's own version.
    updateCalibText();
    if (_jnx_calib) {
        connect(_jnx_calib, &ZData::JNX::SJNXCalibration::signalUpdatedRangeMatches, this,
                &JNXCalibIndicator::updateCalibText);
    }
}

JNXCalibIndicator::~JNXCalibIndicator() = default;

void JNXCalibIndicator::updateCalibText()
{
    // Without a successful clear nothing may be inserted, so the method stops here.
    if (!clearText())
        return;
    const ZData::JNX::CAL::JNXCalibData* data = _jnx_calib ? _jnx_calib->getCalibData() : nullptr;
    // Without a loaded JNX preset there is no calibration to show.
    if (!data)
        return;
    if (data->getCalibrationType() == quint8(EJNXCalibrationType::FACTORY)) {
        insertText(qtTrId("ql_calib_factory"), neutralColor());
        return;
    }
    // One range means one match state, so the letters share a colour. They are tested separately:
    // data with only short and load shows "SL".
    const QColor letters = colorForMatchState(int(data->getRange().getMatchState()));
    if (data->hasCalibrationType(quint8(EJNXCalibrationType::SHORT)))
        insertText(QStringLiteral("S"), letters);
    if (data->hasCalibrationType(quint8(EJNXCalibrationType::OPEN)))
        insertText(QStringLiteral("O"), letters);
    if (data->hasCalibrationType(quint8(EJNXCalibrationType::LOAD)))
        insertText(QStringLiteral("L"), letters);
}

} // namespace Ui::Components::JNX
