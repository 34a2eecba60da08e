/*
 * Writes the calibration state as short coloured text, rebuilt from scratch on each update. The
 * constructor draws it once, then the calibration service's range-match signal triggers each
 * redraw. A factory calibration gives one neutral text; other types give letters coloured by the
 * match state of the range they belong to.
 */
#include "WBQCalibIndicator.h"

#include "core/common/ZAssert.h"
#include "core/managers/MDevice.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/cal/WBQCalibData.h"

namespace Ui::Components::WBQ {

using ZData::WBQ::EWBQCalibrationType;

namespace {

// The model that ships without a calibration of its own.
constexpr quint16 DEVICE_TYPE_VNA_FQ = 23;

} // namespace

WBQCalibIndicator::WBQCalibIndicator(ZData::WBQ::SWBQCalibration* calibration, ZData::WBQ::SWBQDataScan* data_scan,
                                     QMainWindow* main_window)
    : ACalibIndicator(main_window)
    , _wbq_calib(calibration)
    , _wbq_ds(data_scan)
{
    Z_ASSERT_PTR(_wbq_calib);
    Z_ASSERT_PTR(_wbq_ds);
    // A virtual call made in a constructor runs this class's own version, so the first text is
    // right even before any signal arrives.
    updateCalibText();
    if (_wbq_calib) {
        connect(_wbq_calib, &ZData::WBQ::SWBQCalibration::signalUpdatedRangeMatches, this,
                &WBQCalibIndicator::updateCalibText);
    }
}

WBQCalibIndicator::~WBQCalibIndicator() = default;

void WBQCalibIndicator::updateCalibText()
{
    // The old text has to go first because the letters below are inserted one after another; if
    // clearing reports false, nothing is inserted.
    if (!clearText())
        return;
    const ZData::WBQ::CAL::WBQCalibData* data = _wbq_calib ? _wbq_calib->getCalibData() : nullptr;
    // Without a loaded WBQ preset there is no calibration to show.
    if (!data)
        return;
    const auto type = quint8(data->getCalibrationType());
    // A range that is absent counts as match state 0, so a colour can still be looked up for it.
    const auto match_of = [data](EWBQCalibrationType range_type) {
        const ZData::WBQ::CAL::WBQCalibRange* range = data->getRangeForCalibType(range_type);
        return range ? int(range->getMatchState()) : 0;
    };

    if (type == quint8(EWBQCalibrationType::FACTORY)) {
        // The device type is read on each update, and type 23 gets the no-data text in place of
        // the factory one.
        const bool no_calibration = ZData::MDevice::instance()->deviceInfo().type == DEVICE_TYPE_VNA_FQ;
        insertText(qtTrId(no_calibration ? "ql_calib_no_data" : "ql_calib_factory"), neutralColor());
        return;
    }
    const bool through_only = type == quint8(EWBQCalibrationType::THROUGH);
    if (!through_only) {
        // S, O and L share the colour of the BASIC range; only the through letter has its own.
        const QColor reflection = colorForMatchState(match_of(EWBQCalibrationType::BASIC));
        if (data->hasCalibrationType(EWBQCalibrationType::SHORT))
            insertText(QStringLiteral("S"), reflection);
        if (data->hasCalibrationType(EWBQCalibrationType::OPEN))
            insertText(QStringLiteral("O"), reflection);
        if (data->hasCalibrationType(EWBQCalibrationType::LOAD))
            insertText(QStringLiteral("L"), reflection);
    }
    const QColor through = colorForMatchState(match_of(EWBQCalibrationType::THROUGH));
    if (!data->hasCalibrationType(EWBQCalibrationType::THROUGH))
        return;
    // The plus only joins reflection letters to the T: a THROUGH calibration shows "T", a full one
    // "SOL+T", and one without a through stops at "SOL".
    if (!through_only)
        insertText(QStringLiteral("+"), neutralColor());
    insertText(QStringLiteral("T"), through);
}

} // namespace Ui::Components::WBQ
