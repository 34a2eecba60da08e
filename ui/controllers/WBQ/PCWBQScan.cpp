#include "PCWBQScan.h"

#include "ui_MainWindow.h"

#include "core/common/EnumPrinter.h"
#include "core/common/TFrequency.h"
#include "core/common/ZAssert.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/common/ZMath.h"
#include "core/managers/MDevice.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/WBQ/WBQProcessIndicator.h"
#include "ui/components/WBQ/WBQScanParamsIndicator.h"
#include "ui/components/ZDoubleValidator.h"
#include "ui/controllers/DeferredIterationCall.h"
#include "ui/forms/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QIcon>
#include <QIntValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <initializer_list>
#include <limits>

namespace Controller {
namespace WBQ {

namespace {

constexpr double MHZ = 1000000.0;
constexpr int FREQ_DECIMALS = 3;
constexpr float FREQ_STEP = 5.0f;

QString hertzText()
{
    return ZCore::LM::TranslateRegistry::instance()->text(ZCore::LM::TranslateRegistry::UNITS_HERTZ);
}

} // namespace

using ZData::WBQ::DS::WBQRangeSliced;

PCWBQScan::PCWBQScan(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgController(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCWBQScan"));
}

PCWBQScan::~PCWBQScan() = default;

void PCWBQScan::initDependencies()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQScan::initDependencies..";
    _wbq_calib = ZData::WBQ::Services::calibration();
    _wbq_ds = ZData::WBQ::Services::dataScan();
    _wbq_dp = ZData::WBQ::Services::deviceParams();
    Z_ASSERT_PTR(_wbq_calib);
    Z_ASSERT_PTR(_wbq_ds);
    Z_ASSERT_PTR(_wbq_dp);
}

void PCWBQScan::initPage()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQScan::initPage..";
    APgController::initPage();
    if (!_ui)
        return;
    using Edits = std::initializer_list<Ui::Components::ClampedLineEdit*>;
    for (Ui::Components::ClampedLineEdit* edit :
         Edits{_ui->le_wbq_scan_start, _ui->le_wbq_scan_stop, _ui->le_wbq_scan_center, _ui->le_wbq_scan_span,
               _ui->le_wbq_scan_el_delay_value, _ui->le_wbq_scan_cw_mode_value, _ui->le_wbq_scan_ref_resist_value})
        edit->init();
    for (Ui::Components::ClampedLineEdit* edit : Edits{_ui->le_wbq_scan_start, _ui->le_wbq_scan_stop,
                                                       _ui->le_wbq_scan_center, _ui->le_wbq_scan_span,
                                                       _ui->le_wbq_scan_cw_mode_value})
        edit->setStep(FREQ_STEP);
    const QSignalBlocker blocker(_ui->comb_wbq_scan_points);
    _ui->comb_wbq_scan_points->clear();
    for (int n = 100; n <= 1000; n += 100)
        _ui->comb_wbq_scan_points->addItem(QIcon(), QString::number(n), n);
}

bool PCWBQScan::loadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQScan::loadConnections..";
    connect(ZData::MDevice::instance(), &ZData::MDevice::signalGotDeviceParam, this, &PCWBQScan::slotGotDeviceParams);
    if (_wbq_ds && _wbq_ds->getRangeSliced())
        connect(_wbq_ds->getRangeSliced(), &WBQRangeSliced::signalUpdated, this, &PCWBQScan::slotRangeUpdated);
    if (_wbq_calib)
        connect(_wbq_calib, &ZData::WBQ::SWBQCalibration::signalChangedBandwidthIdx, this,
                &PCWBQScan::slotChangedBandwidthIndex);
    if (_wbq_ds) {
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedPostProcess, this,
                &PCWBQScan::slotScanChangedPostProcess);
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this, &PCWBQScan::slotChangedUseCWMode);
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalCWModeEnabledSent, this,
                &PCWBQScan::slotCWModeEnabledSent);
    }
    return APgController::loadConnections();
}

bool PCWBQScan::unloadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQScan::unloadConnections..";
    disconnect(ZData::MDevice::instance(), &ZData::MDevice::signalGotDeviceParam, this,
               &PCWBQScan::slotGotDeviceParams);
    // The range slicer's connection ends with the slicer, which the data
    // scan deletes when the services unload (before the pages).
    if (_wbq_calib)
        disconnect(_wbq_calib, &ZData::WBQ::SWBQCalibration::signalChangedBandwidthIdx, this,
                   &PCWBQScan::slotChangedBandwidthIndex);
    if (_wbq_ds) {
        disconnect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedPostProcess, this,
                   &PCWBQScan::slotScanChangedPostProcess);
        disconnect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this,
                   &PCWBQScan::slotChangedUseCWMode);
        disconnect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalCWModeEnabledSent, this,
                   &PCWBQScan::slotCWModeEnabledSent);
    }
    return APgController::unloadConnections();
}

bool PCWBQScan::loadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQScan::loadUIConnections..";
    if (!_ui)
        return APgController::loadUIConnections();
    for (EParseScanRangeOptions option : {START, STOP, CENTER, SPAN}) {
        QLineEdit* edit = rangeEdit(option);
        connect(edit, &QLineEdit::returnPressed, this,
                [this, edit, option] { slotParseScanRangeOptions(edit->text(), option); });
    }
    connect(_ui->comb_wbq_scan_points, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { slotParseScanRangeOptions(text, POINTS); });
    connect(_ui->comb_wbq_scan_band, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PCWBQScan::slotCombBandwidthChanged);
    connect(_ui->le_wbq_scan_el_delay_value, &QLineEdit::returnPressed, this, &PCWBQScan::slotUiChangedElDelayValue);
    connect(_ui->cb_wbq_scan_el_delay_enabled, &QCheckBox::stateChanged, this, &PCWBQScan::slotUiChangedApplyElDelay);
    connect(_ui->le_wbq_scan_cw_mode_value, &QLineEdit::returnPressed, this, &PCWBQScan::slotUiChangedCWModeValue);
    connect(_ui->cb_wbq_scan_cw_mode_enabled, &QCheckBox::stateChanged, this, &PCWBQScan::slotUiChangedUseCWMode);
    connect(_ui->sb_wbq_scan_time_avg_value, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &PCWBQScan::slotUiChangedTimeAvgWindowSize);
    connect(_ui->cb_wbq_scan_time_avg_enabled, &QCheckBox::stateChanged, this, &PCWBQScan::slotUiChangedApplyTimeAvg);
    connect(_ui->le_wbq_scan_ref_resist_value, &QLineEdit::returnPressed, this,
            &PCWBQScan::slotUiChangedRefResistValue);
    connect(_ui->cb_wbq_scan_ref_resist_enabled, &QCheckBox::stateChanged, this,
            &PCWBQScan::slotUiChangedApplyRefResist);
    return APgController::loadUIConnections();
}

bool PCWBQScan::unloadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQScan::unloadUIConnections..";
    if (!_ui)
        return APgController::unloadUIConnections();
    // The functors have this page as their context.
    for (EParseScanRangeOptions option : {START, STOP, CENTER, SPAN})
        disconnect(rangeEdit(option), &QLineEdit::returnPressed, this, nullptr);
    disconnect(_ui->comb_wbq_scan_points, &QComboBox::currentTextChanged, this, nullptr);
    disconnect(_ui->comb_wbq_scan_band, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &PCWBQScan::slotCombBandwidthChanged);
    disconnect(_ui->le_wbq_scan_el_delay_value, &QLineEdit::returnPressed, this,
               &PCWBQScan::slotUiChangedElDelayValue);
    disconnect(_ui->cb_wbq_scan_el_delay_enabled, &QCheckBox::stateChanged, this,
               &PCWBQScan::slotUiChangedApplyElDelay);
    disconnect(_ui->le_wbq_scan_cw_mode_value, &QLineEdit::returnPressed, this,
               &PCWBQScan::slotUiChangedCWModeValue);
    disconnect(_ui->cb_wbq_scan_cw_mode_enabled, &QCheckBox::stateChanged, this,
               &PCWBQScan::slotUiChangedUseCWMode);
    disconnect(_ui->sb_wbq_scan_time_avg_value, QOverload<int>::of(&QSpinBox::valueChanged), this,
               &PCWBQScan::slotUiChangedTimeAvgWindowSize);
    disconnect(_ui->cb_wbq_scan_time_avg_enabled, &QCheckBox::stateChanged, this,
               &PCWBQScan::slotUiChangedApplyTimeAvg);
    disconnect(_ui->le_wbq_scan_ref_resist_value, &QLineEdit::returnPressed, this,
               &PCWBQScan::slotUiChangedRefResistValue);
    disconnect(_ui->cb_wbq_scan_ref_resist_enabled, &QCheckBox::stateChanged, this,
               &PCWBQScan::slotUiChangedApplyRefResist);
    return APgController::unloadUIConnections();
}

void PCWBQScan::loadResources()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQScan::loadResources..";
    if (!_ui)
        return;
    using Ui::Components::ZDoubleValidator;
    _start_validator = new ZDoubleValidator(0, 0, FREQ_DECIMALS, _ui->le_wbq_scan_start);
    _stop_validator = new ZDoubleValidator(0, 0, FREQ_DECIMALS, _ui->le_wbq_scan_stop);
    _center_validator = new ZDoubleValidator(0, 0, FREQ_DECIMALS, _ui->le_wbq_scan_center);
    _span_validator = new ZDoubleValidator(0, 0, FREQ_DECIMALS, _ui->le_wbq_scan_span);
    _el_delay_validator = new QIntValidator(-9999, 9999, _ui->le_wbq_scan_el_delay_value);
    // Until the device reports its range a typed CW value stays as typed
    // (the data scan pulls it into the range when the range comes).
    _cw_validator = new ZDoubleValidator(0, 0, FREQ_DECIMALS, _ui->le_wbq_scan_cw_mode_value);
    _cw_validator->setRange(0, std::numeric_limits<double>::max());
    _ref_resist_validator = new QIntValidator(25, 100, _ui->le_wbq_scan_ref_resist_value);
    _ui->le_wbq_scan_start->setValidator(_start_validator);
    _ui->le_wbq_scan_stop->setValidator(_stop_validator);
    _ui->le_wbq_scan_center->setValidator(_center_validator);
    _ui->le_wbq_scan_span->setValidator(_span_validator);
    _ui->le_wbq_scan_el_delay_value->setValidator(_el_delay_validator);
    _ui->le_wbq_scan_cw_mode_value->setValidator(_cw_validator);
    _ui->le_wbq_scan_ref_resist_value->setValidator(_ref_resist_validator);

    _scan_params_indicator = new Ui::Components::WBQ::WBQScanParamsIndicator(_wbq_calib, _wbq_ds, _wbq_dp, _parent);
    // After the calibration letters, whichever page loads first: they go in
    // at 0, this one at the end, and no index past the end is asked for.
    _ui->sb_main->addWidget(_scan_params_indicator, 0);
    _process_indicator = new Ui::Components::WBQ::WBQProcessIndicator(_wbq_calib, _wbq_ds, _parent);
    _ui->sb_main->addPermanentWidget(_process_indicator, 0);
    slotRangeUpdated();
}

void PCWBQScan::unloadResources()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQScan::unloadResources..";
    if (!_ui)
        return;
    using Edits = std::initializer_list<QLineEdit*>;
    for (QLineEdit* edit :
         Edits{_ui->le_wbq_scan_start, _ui->le_wbq_scan_stop, _ui->le_wbq_scan_center, _ui->le_wbq_scan_span,
               _ui->le_wbq_scan_el_delay_value, _ui->le_wbq_scan_cw_mode_value, _ui->le_wbq_scan_ref_resist_value})
        edit->setValidator(nullptr);
    delete _start_validator;
    delete _stop_validator;
    delete _center_validator;
    delete _span_validator;
    delete _el_delay_validator;
    delete _cw_validator;
    delete _ref_resist_validator;
    _start_validator = _stop_validator = _center_validator = _span_validator = _cw_validator = nullptr;
    _el_delay_validator = _ref_resist_validator = nullptr;
    if (_scan_params_indicator)
        _ui->sb_main->removeWidget(_scan_params_indicator);
    if (_process_indicator)
        _ui->sb_main->removeWidget(_process_indicator);
    delete _scan_params_indicator;
    delete _process_indicator;
    _scan_params_indicator = nullptr;
    _process_indicator = nullptr;
}

void PCWBQScan::refreshPage()
{
    const WBQRangeSliced* scan_range = _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
    if (!Z_ASSERT_PTR(scan_range) || !_ui)
        return;
    _ui->le_wbq_scan_start->setValue(scan_range->getStart().mhz(), FREQ_DECIMALS);
    _ui->le_wbq_scan_stop->setValue(scan_range->getStop().mhz(), FREQ_DECIMALS);
    _ui->le_wbq_scan_center->setValue(scan_range->getCenter().mhz(), FREQ_DECIMALS);
    _ui->le_wbq_scan_span->setValue(scan_range->getSpan().mhz(), FREQ_DECIMALS);
    {
        const QSignalBlocker blocker(_ui->comb_wbq_scan_points);
        _ui->comb_wbq_scan_points->setCurrentText(QString::number(scan_range->getPoints()));
    }
    if (_wbq_calib) {
        const QSignalBlocker blocker(_ui->comb_wbq_scan_band);
        _ui->comb_wbq_scan_band->setCurrentIndex(_wbq_calib->getBandwidthIdx());
    }
    updateElDelayControls();
    updateCWModeControls();
    updateTimeAvgControls();
    updateRefResistControls();
}

void PCWBQScan::slotRetranslate()
{
    APgController::slotRetranslate();
    retranslateBandwidthItems();
}

void PCWBQScan::slotGotDeviceParams(ZData::EDeviceOptions option)
{
    switch (option) {
    case ZData::EDeviceOptions::BANDWIDTH: fillBandwidthItems(); break;
    case ZData::EDeviceOptions::SCAN_RANGE: applyFrequencyLimits(); break;
    default:
        qDebug().noquote() << tag() << ">> ignored option: " + ZCore::EnumPrinter<ZData::EDeviceOptions>::toString(option);
    }
}

void PCWBQScan::slotRangeUpdated()
{
    const WBQRangeSliced* scan_range = _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
    if (!Z_ASSERT_PTR(scan_range))
        return;
    ZCore::TFrequency lo(0.0);
    ZCore::TFrequency hi(0.0);
    scan_range->getFrequencyLimits(lo, hi);
    for (Ui::Components::ZDoubleValidator* validator : {_start_validator, _stop_validator, _center_validator}) {
        if (validator)
            validator->setRange(lo.mhz(), hi.mhz());
    }
    ZCore::TFrequency span_lo(0.0);
    ZCore::TFrequency span_hi(0.0);
    scan_range->getSpanLimits(span_lo, span_hi);
    if (_span_validator)
        _span_validator->setRange(0, span_hi.mhz());
    refreshPage();
}

Ui::Components::ClampedLineEdit* PCWBQScan::rangeEdit(EParseScanRangeOptions option) const
{
    switch (option) {
    case START: return _ui->le_wbq_scan_start;
    case STOP: return _ui->le_wbq_scan_stop;
    case CENTER: return _ui->le_wbq_scan_center;
    case SPAN: return _ui->le_wbq_scan_span;
    default: return nullptr;
    }
}

bool PCWBQScan::readMhz(const Ui::Components::ClampedLineEdit* edit, const QString& text, double& mhz)
{
    // A field left with the mouse submits its text unclamped, with the
    // separator the user typed ("1500,5"): read it as the validator does.
    if (edit)
        return edit->readDouble(text, mhz);
    bool ok = false;
    mhz = text.toDouble(&ok);
    return ok;
}

void PCWBQScan::slotParseScanRangeOptions(const QString& source_text, EParseScanRangeOptions option)
{
    if (!Z_ASSERT_PTR(_wbq_ds))
        return;
    WBQRangeSliced* scan_range = _wbq_ds->getRangeSliced();
    if (!Z_ASSERT_PTR(scan_range))
        return;
    if (option == POINTS) {
        if (!_ui)
            return;
        _ui->comb_wbq_scan_points->setEnabled(false);
        const quint32 points = source_text.toUInt();
        Controller::DeferredIterationCall::restartWbqScan(
            _wbq_ds, this,
            [this, points] {
                if (WBQRangeSliced* range = _wbq_ds->getRangeSliced())
                    range->setPoints(points, true);
                _wbq_ds->setIsPaused(false, true);
                _ui->comb_wbq_scan_points->setEnabled(true);
            },
            [this] {
                // Not applied: the combo shows the count in use again.
                _ui->comb_wbq_scan_points->setEnabled(true);
                refreshPage();
            });
        refreshPage();
        return;
    }
    Ui::Components::ClampedLineEdit* edit = rangeEdit(option);
    if (!edit)
        return;
    double mhz = 0.0;
    if (!readMhz(edit, source_text, mhz)) {
        // Not a number: the range stays as it is, and so does the field.
        qWarning().noquote() << tag() << ">> not a frequency: " + source_text;
        const ZCore::TFrequency shown[] = {scan_range->getStart(), scan_range->getStop(), scan_range->getCenter(),
                                           scan_range->getSpan()};
        edit->setText(QString::number(shown[option].mhz(), 'f', FREQ_DECIMALS));
        refreshPage();
        return;
    }
    const ZCore::TFrequency frequency(mhz * MHZ);
    switch (option) {
    case START: scan_range->setStart(frequency, true); break;
    case STOP: scan_range->setStop(frequency, true); break;
    case CENTER: scan_range->setCenter(frequency, true); break;
    case SPAN: scan_range->setSpan(frequency, true); break;
    default: break;
    }
    refreshPage();
}

void PCWBQScan::slotChangedBandwidthIndex(int new_index)
{
    if (!_ui)
        return;
    const QSignalBlocker blocker(_ui->comb_wbq_scan_band);
    _ui->comb_wbq_scan_band->setCurrentIndex(new_index);
}

void PCWBQScan::slotCombBandwidthChanged(int new_index)
{
    if (!Z_ASSERT_PTR(_wbq_ds) || !_ui)
        return;
    _ui->comb_wbq_scan_band->setEnabled(false);
    Controller::DeferredIterationCall::restartWbqScan(
        _wbq_ds, this,
        [this, new_index] {
            if (_wbq_calib)
                _wbq_calib->setBandwidthIdx(quint8(new_index));
            _wbq_ds->setIsPaused(false, true);
            _ui->comb_wbq_scan_band->setEnabled(true);
        },
        [this] {
            _ui->comb_wbq_scan_band->setEnabled(true);
            refreshPage();
        });
}

void PCWBQScan::slotScanChangedPostProcess(ZData::WBQ::EWBQScanPP changing_pp)
{
    if (changing_pp == ZData::WBQ::EWBQScanPP::EL_DELAY)
        updateElDelayControls();
    else if (changing_pp == ZData::WBQ::EWBQScanPP::REF_RESIST)
        updateRefResistControls();
}

void PCWBQScan::slotUiChangedElDelayValue()
{
    if (Z_ASSERT_PTR(_wbq_ds) && _ui)
        _wbq_ds->setElDelayValue(_ui->le_wbq_scan_el_delay_value->text().toInt());
}

void PCWBQScan::slotUiChangedApplyElDelay()
{
    if (!Z_ASSERT_PTR(_wbq_ds) || !_ui)
        return;
    _wbq_ds->setElDelayApplied(_ui->cb_wbq_scan_el_delay_enabled->isChecked());
    updateElDelayControls();
}

void PCWBQScan::slotUiChangedCWModeValue()
{
    if (!Z_ASSERT_PTR(_wbq_ds) || !_ui)
        return;
    double mhz = 0.0;
    if (!readMhz(_ui->le_wbq_scan_cw_mode_value, _ui->le_wbq_scan_cw_mode_value->text(), mhz)) {
        qWarning().noquote() << tag() << ">> not a frequency: " + _ui->le_wbq_scan_cw_mode_value->text();
        return;
    }
    _wbq_ds->setCWModeValue(mhz * MHZ);
}

void PCWBQScan::slotUiChangedUseCWMode()
{
    if (!Z_ASSERT_PTR(_wbq_ds) || !_ui)
        return;
    _ui->cb_wbq_scan_cw_mode_enabled->setEnabled(false);
    _wbq_ds->setUseCWMode(_ui->cb_wbq_scan_cw_mode_enabled->isChecked());
}

void PCWBQScan::slotChangedUseCWMode(bool cw_mode_enabled)
{
    updateCWModeControls();
    if (!_ui || !_wbq_ds)
        return;
    const bool b = !cw_mode_enabled;
    _ui->le_wbq_scan_start->setEnabled(b);
    _ui->le_wbq_scan_stop->setEnabled(b);
    _ui->le_wbq_scan_center->setEnabled(b);
    _ui->le_wbq_scan_span->setEnabled(b);
    _ui->comb_wbq_scan_points->setEnabled(b);
    _ui->comb_wbq_scan_band->setEnabled(b);
    _ui->cb_wbq_scan_el_delay_enabled->setEnabled(b);
    _ui->le_wbq_scan_el_delay_value->setEnabled(_wbq_ds->isElDelayApplied() && b);
    _ui->cb_wbq_scan_time_avg_enabled->setEnabled(b);
    _ui->sb_wbq_scan_time_avg_value->setEnabled(_wbq_ds->isTimeAvgEnabled() && b);
}

void PCWBQScan::slotCWModeEnabledSent()
{
    if (_ui)
        _ui->cb_wbq_scan_cw_mode_enabled->setEnabled(true);
}

void PCWBQScan::slotUiChangedTimeAvgWindowSize()
{
    if (Z_ASSERT_PTR(_wbq_ds) && _ui)
        _wbq_ds->setTimeAvgWindowSize(quint16(_ui->sb_wbq_scan_time_avg_value->value()));
}

void PCWBQScan::slotUiChangedApplyTimeAvg()
{
    if (!Z_ASSERT_PTR(_wbq_ds) || !_ui)
        return;
    _wbq_ds->setTimeAvgEnabled(_ui->cb_wbq_scan_time_avg_enabled->isChecked());
    updateTimeAvgControls();
}

void PCWBQScan::slotUiChangedRefResistValue()
{
    if (Z_ASSERT_PTR(_wbq_ds) && _ui)
        _wbq_ds->setRefResistValue(quint16(_ui->le_wbq_scan_ref_resist_value->text().toUInt()));
}

void PCWBQScan::slotUiChangedApplyRefResist()
{
    if (!Z_ASSERT_PTR(_wbq_ds) || !_ui)
        return;
    _wbq_ds->setRefResistApplied(_ui->cb_wbq_scan_ref_resist_enabled->isChecked());
    updateRefResistControls();
}

void PCWBQScan::fillBandwidthItems()
{
    if (!_ui)
        return;
    const QSignalBlocker blocker(_ui->comb_wbq_scan_band);
    _ui->comb_wbq_scan_band->clear();
    if (!Z_ASSERT_PTR(_wbq_dp))
        return;
    const QVector<float>& bandwidths = _wbq_dp->getBandwidths();
    for (int i = 0; i < bandwidths.size(); ++i)
        _ui->comb_wbq_scan_band->addItem(
            QIcon(), ZCore::UtilityModules::ZMath::toEngineeringText(double(bandwidths.at(i)), hertzText()), i);
    if (!bandwidths.isEmpty() && _wbq_calib)
        _ui->comb_wbq_scan_band->setCurrentIndex(_wbq_calib->getBandwidthIdx());
}

void PCWBQScan::retranslateBandwidthItems()
{
    if (!Z_ASSERT_PTR(_wbq_dp) || !_ui)
        return;
    const QVector<float>& bandwidths = _wbq_dp->getBandwidths();
    for (int i = 0; i < bandwidths.size() && i < _ui->comb_wbq_scan_band->count(); ++i)
        _ui->comb_wbq_scan_band->setItemText(
            i, ZCore::UtilityModules::ZMath::toEngineeringText(double(bandwidths.at(i)), hertzText()));
}

void PCWBQScan::applyFrequencyLimits()
{
    if (!Z_ASSERT_PTR(_wbq_dp))
        return;
    const std::optional<quint64>& min_hz = _wbq_dp->getScanRangeMin();
    const std::optional<quint64>& max_hz = _wbq_dp->getScanRangeMax();
    if (!min_hz || !max_hz || !_cw_validator)
        return;
    _cw_validator->setRange(double(*min_hz) / MHZ, double(*max_hz) / MHZ);
    // The data scan has pulled its CW value into the range.
    updateCWModeControls();
}

void PCWBQScan::updateElDelayControls()
{
    if (!_wbq_ds || !_ui)
        return;
    _ui->le_wbq_scan_el_delay_value->setText(QString::number(_wbq_ds->getElDelayValue()));
    {
        const QSignalBlocker blocker(_ui->cb_wbq_scan_el_delay_enabled);
        _ui->cb_wbq_scan_el_delay_enabled->setChecked(_wbq_ds->isElDelayApplied());
    }
    _ui->le_wbq_scan_el_delay_value->setEnabled(_wbq_ds->isElDelayApplied());
}

void PCWBQScan::updateCWModeControls()
{
    if (!_wbq_ds || !_ui)
        return;
    if (const ZCore::TFrequency* cw = _wbq_ds->getCWModeValue())
        _ui->le_wbq_scan_cw_mode_value->setValue(cw->mhz(), FREQ_DECIMALS);
    {
        const QSignalBlocker blocker(_ui->cb_wbq_scan_cw_mode_enabled);
        _ui->cb_wbq_scan_cw_mode_enabled->setChecked(_wbq_ds->isUseCWMode());
    }
    _ui->le_wbq_scan_cw_mode_value->setEnabled(_wbq_ds->isUseCWMode());
}

void PCWBQScan::updateTimeAvgControls()
{
    if (!_wbq_ds || !_ui)
        return;
    {
        const QSignalBlocker blocker(_ui->sb_wbq_scan_time_avg_value);
        _ui->sb_wbq_scan_time_avg_value->setValue(_wbq_ds->getTimeAvgWindowSize());
    }
    {
        const QSignalBlocker blocker(_ui->cb_wbq_scan_time_avg_enabled);
        _ui->cb_wbq_scan_time_avg_enabled->setChecked(_wbq_ds->isTimeAvgEnabled());
    }
    _ui->sb_wbq_scan_time_avg_value->setEnabled(_wbq_ds->isTimeAvgEnabled());
}

void PCWBQScan::updateRefResistControls()
{
    if (!_wbq_ds || !_ui)
        return;
    {
        const QSignalBlocker blocker(_ui->le_wbq_scan_ref_resist_value);
        _ui->le_wbq_scan_ref_resist_value->setText(QString::number(_wbq_ds->getRefResistValue()));
    }
    {
        const QSignalBlocker blocker(_ui->cb_wbq_scan_ref_resist_enabled);
        _ui->cb_wbq_scan_ref_resist_enabled->setChecked(_wbq_ds->isRefResistApplied());
    }
    _ui->le_wbq_scan_ref_resist_value->setEnabled(_wbq_ds->isRefResistApplied());
}

} // namespace WBQ
} // namespace Controller
