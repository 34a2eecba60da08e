/*
 * Ties the widgets of the KHM generator page to the scan generator and the calibration service, in
 * both directions. A user's change goes through a slotUi slot into the generator, and the matching
 * slotChanged slot writes the held value back into the widget. Combo selections are written under
 * a QSignalBlocker, so that showing a value does not set it again. The two through buttons first
 * ask for a rewind of the scan, and _through_pending keeps both disabled from the press until one
 * of the callbacks runs or the link closes. The service pointers come from initDependencies, which
 * has to run before the connections and resources are loaded.
 */
#include "PCKHMGenerator.h"

#include "ui_MainWindow.h"

#include "core/common/EnumPrinter.h"
#include "core/common/TFrequency.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Generics.h"
#include "core/common/modules/UI.h"
#include "core/managers/MDevice.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMDeviceParams.h"
#include "core/services/khm/ds/EKHMGeneratorMode.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/ZDoubleValidator.h"
#include "ui/controllers/DeferredIterationCall.h"
#include "ui/controllers/LinkGate.h"
#include "ui/forms/MainWindow.h"

#include <QComboBox>
#include <QDebug>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>

namespace Controller {
namespace KHM {

namespace {

// Hertz in a megahertz. The page edits megahertz, and slotUiTargetFreqChanged multiplies by this
// for TFrequency: 433.92 typed becomes 433920000.
constexpr double MHZ = 1000000.0;
// Three decimals of a megahertz are steps of one kilohertz. The validator and the shown value
// share the constant, so the field accepts what the page itself writes there.
constexpr int FREQ_DECIMALS = 3;
constexpr float FREQ_STEP = 5.0f;
// Positions of the pages inside sw_khm_gen_options. They have to follow the order of the pages in
// the form, as the stack is switched by number.
constexpr int TARGET_FREQ_PAGE = 0;
constexpr int THROUGH_CALIB_PAGE = 1;

} // namespace

using ZData::KHM::DS::EKHMGeneratorMode;
using ZData::KHM::DS::KHMScanGenerator;

PCKHMGenerator::PCKHMGenerator(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgController(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCKHMGenerator"));
}

PCKHMGenerator::~PCKHMGenerator() = default;

void PCKHMGenerator::initDependencies()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMGenerator::initDependencies..";
    // The services are borrowed: this class does not delete them. A null one is reported here, and
    // the methods that use it later check again.
    _khm_calib = ZData::KHM::Services::calibration();
    _khm_ds = ZData::KHM::Services::dataScan();
    _khm_dp = ZData::KHM::Services::deviceParams();
    Z_ASSERT_PTR(_khm_calib);
    Z_ASSERT_PTR(_khm_ds);
    Z_ASSERT_PTR(_khm_dp);
}

void PCKHMGenerator::initPage()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMGenerator::initPage..";
    APgController::initPage();
    if (!_ui)
        return;
    _ui->le_khm_gen_target_freq->init();
    _ui->le_khm_gen_target_freq->setStep(FREQ_STEP);
    // Each sets the instrument's generator or sweeps for the reference.
    gateOnLink({_ui->comb_khm_gen_mode, _ui->le_khm_gen_target_freq, _ui->comb_khm_gen_rfo,
                _ui->b_khm_gen_do_through, _ui->b_khm_gen_remove_through});
}

void PCKHMGenerator::loadResources()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMGenerator::loadResources..";
    if (!_ui)
        return;
    // The generator's limits come with its next change of them.
    _target_freq_validator = new Ui::Components::ZDoubleValidator(0, 0, FREQ_DECIMALS, _ui->le_khm_gen_target_freq);
    _ui->le_khm_gen_target_freq->setValidator(_target_freq_validator);
    // Replaces the starting range of 0 to 0 with the limits the generator holds now. Without a
    // generator the range stays 0 to 0 until this slot runs again with one.
    slotChangedFreqMinMax();
}

void PCKHMGenerator::unloadResources()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMGenerator::unloadResources..";
    // The field lets go of the validator before the delete below, so that it is not left checking
    // input with an object that is gone.
    if (_ui)
        _ui->le_khm_gen_target_freq->setValidator(nullptr);
    delete _target_freq_validator;
    // A null pointer makes slotChangedFreqMinMax skip the range and makes a second unload
    // harmless, since deleting null does nothing.
    _target_freq_validator = nullptr;
}

// Asks the data scan for the generator at each use instead of keeping the pointer, as the
// generator can go before the page does. Gives null without a data scan, so callers have to check
// the result.
KHMScanGenerator* PCKHMGenerator::generator() const
{
    return _khm_ds ? _khm_ds->getScanGenerator() : nullptr;
}

bool PCKHMGenerator::loadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMGenerator::loadConnections..";
    ZData::MDevice* device = ZData::MDevice::instance();
    // These three follow a device's start: the parameters fill the output list, the end of parsing
    // decides whether the page is offered, and the end of the startup shows the values in use.
    connect(device, &ZData::MDevice::signalGotDeviceParam, this, &PCKHMGenerator::slotGotDeviceParams);
    connect(device, &ZData::MDevice::signalFinishedParsingDeviceParams, this,
            &PCKHMGenerator::slotFinishedParsingDeviceParams);
    connect(device, &ZData::MDevice::signalStartupFinished, this, &PCKHMGenerator::slotPostDeviceStartup);
    // The calibration service drops the reference on either close.
    connect(ZData::DM::SerialPort::instance(), &ZData::DM::SerialPort::signalClosed, this,
            &PCKHMGenerator::slotLinkClosed);
    connect(ZData::DM::TcpLink::instance(), &ZData::DM::TcpLink::signalClosed, this,
            &PCKHMGenerator::slotLinkClosed);
    // The generator goes with the services' unload, and these with it.
    if (KHMScanGenerator* scan_generator = generator()) {
        connect(scan_generator, &KHMScanGenerator::signalModeChanged, this, &PCKHMGenerator::slotChangedMode);
        connect(scan_generator, &KHMScanGenerator::signalRFOIndexChanged, this,
                &PCKHMGenerator::slotChangedRFOIndex);
        connect(scan_generator, &KHMScanGenerator::signalTargetFreqChanged, this,
                &PCKHMGenerator::slotChangedTargetFreq);
        connect(scan_generator, &KHMScanGenerator::signalAllowedRFOIndexesChanged, this,
                &PCKHMGenerator::slotAllowedRFOIndexesChanged);
        connect(scan_generator, &KHMScanGenerator::signalFreqMinMaxChanged, this,
                &PCKHMGenerator::slotChangedFreqMinMax);
    } else {
        // Reached when generator() gave null, so the assertion is there to report it. The page
        // then hears no generator signals until loadConnections runs again.
        Z_ASSERT_PTR(generator());
    }
    // A mode change still waiting when the scan drops its pending calls
    // never comes back: the combo shows the mode in use again.
    if (_khm_ds) {
        connect(_khm_ds, &ZData::Abstract::ASDataScan::signalDroppedIterationCalls, this,
                &PCKHMGenerator::slotChangedMode);
        // A profile restore sets the generator with its signals blocked.
        connect(_khm_ds, &ZData::KHM::SKHMDataScan::signalGeneratorOutputChanged, this,
                &PCKHMGenerator::slotGeneratorOutputSet);
    }
    if (_khm_calib) {
        connect(_khm_calib, &ZData::Abstract::ASCalibration::signalFinishedCalibration, this,
                &PCKHMGenerator::slotFinishedCalibration);
        connect(_khm_calib, &ZData::KHM::SKHMCalibration::signalDroppedCalibration, this,
                &PCKHMGenerator::slotDroppedCalibration);
    }
    return APgController::loadConnections();
}

bool PCKHMGenerator::unloadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMGenerator::unloadConnections..";
    // With null for signal and slot this ends all connections from the device to the page. Left in
    // place, they would be doubled by the next loadConnections, and each slot would run twice for
    // one signal.
    disconnect(ZData::MDevice::instance(), nullptr, this, nullptr);
    disconnect(ZData::DM::SerialPort::instance(), nullptr, this, nullptr);
    disconnect(ZData::DM::TcpLink::instance(), nullptr, this, nullptr);
    // Here the pairs are named one by one, so other connections between the services and this
    // object stay. A pair added for a service in loadConnections needs its counterpart here.
    if (_khm_ds) {
        disconnect(_khm_ds, &ZData::Abstract::ASDataScan::signalDroppedIterationCalls, this,
                   &PCKHMGenerator::slotChangedMode);
        disconnect(_khm_ds, &ZData::KHM::SKHMDataScan::signalGeneratorOutputChanged, this,
                   &PCKHMGenerator::slotGeneratorOutputSet);
    }
    if (_khm_calib) {
        disconnect(_khm_calib, &ZData::Abstract::ASCalibration::signalFinishedCalibration, this,
                   &PCKHMGenerator::slotFinishedCalibration);
        disconnect(_khm_calib, &ZData::KHM::SKHMCalibration::signalDroppedCalibration, this,
                   &PCKHMGenerator::slotDroppedCalibration);
    }
    return APgController::unloadConnections();
}

bool PCKHMGenerator::loadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMGenerator::loadUIConnections..";
    if (_ui) {
        // The overload is picked by its int argument, because Qt 5 also has one with a QString.
        // The signal comes for changes made by code as well as by the user, hence the blockers
        // wherever this class sets a selection.
        const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
        connect(_ui->comb_khm_gen_mode, changed, this, &PCKHMGenerator::slotUiModeChanged);
        connect(_ui->b_khm_gen_do_through, &QPushButton::released, this, &PCKHMGenerator::slotDoThroughCalib);
        connect(_ui->b_khm_gen_remove_through, &QPushButton::released, this, &PCKHMGenerator::slotRemoveThroughCalib);
        // The frequency is taken on Return and not while typing, so half-entered numbers do not
        // reach the generator.
        connect(_ui->le_khm_gen_target_freq, &QLineEdit::returnPressed, this,
                &PCKHMGenerator::slotUiTargetFreqChanged);
        connect(_ui->comb_khm_gen_rfo, changed, this, &PCKHMGenerator::slotUiRFOIndexChanged);
    }
    return APgController::loadUIConnections();
}

bool PCKHMGenerator::unloadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMGenerator::unloadUIConnections..";
    if (_ui) {
        disconnect(_ui->comb_khm_gen_mode, nullptr, this, nullptr);
        disconnect(_ui->b_khm_gen_do_through, nullptr, this, nullptr);
        disconnect(_ui->b_khm_gen_remove_through, nullptr, this, nullptr);
        disconnect(_ui->le_khm_gen_target_freq, nullptr, this, nullptr);
        disconnect(_ui->comb_khm_gen_rfo, nullptr, this, nullptr);
    }
    return APgController::unloadUIConnections();
}

// Reads the generator anew into the mode, the output list and the frequency field, without waiting
// for its signals. The validator's range is not part of this: loadResources and
// signalFreqMinMaxChanged take care of it.
void PCKHMGenerator::refreshPage()
{
    slotChangedMode();
    slotAllowedRFOIndexesChanged();
    slotChangedRFOIndex();
    slotChangedTargetFreq();
}

void PCKHMGenerator::slotRetranslate()
{
    APgController::slotRetranslate();
    // The note's text was translated when it was set, so it is built again from the stored reason
    // in the new language.
    showDropNote();
    if (!Z_ASSERT_PTR(_khm_dp) || !_ui)
        return;
    // Bounded by both counts, as the device's list and the combo can differ until fillRFOutputs
    // has run: four outputs and an empty combo change nothing.
    for (int i = 0; i < _khm_dp->getRFOutputs().size() && i < _ui->comb_khm_gen_rfo->count(); ++i)
        _ui->comb_khm_gen_rfo->setItemText(i, rfOutputText(i));
}

void PCKHMGenerator::slotGotDeviceParams(ZData::EDeviceOptions option)
{
    if (option == ZData::EDeviceOptions::RF_OUTPUT)
        fillRFOutputs();
    else
        qDebug().noquote() << tag() << ">> ignored option: " + ZCore::EnumPrinter<ZData::EDeviceOptions>::toString(option);
}

// Joins the level, a space and the translated unit. The index has to lie within the outputs list,
// because at() takes no other; both callers bound it by the list's size.
QString PCKHMGenerator::rfOutputText(int i) const
{
    return ZCore::UtilityModules::Generics::signedNumber(_khm_dp->getRFOutputs().at(i), true, true)
        + QLatin1Char(' ')
        + ZCore::LM::TranslateRegistry::instance()->text(ZCore::LM::TranslateRegistry::UNITS_DECIBEL_MILLI_WATT);
}

void PCKHMGenerator::fillRFOutputs()
{
    if (!_ui || !Z_ASSERT_PTR(_khm_dp))
        return;
    {
        // The first item added to an empty combo becomes the current one. Unblocked, that would
        // run slotUiRFOIndexChanged with 0 and switch the generator to the first output.
        const QSignalBlocker blocker(_ui->comb_khm_gen_rfo);
        _ui->comb_khm_gen_rfo->clear();
        for (int i = 0; i < _khm_dp->getRFOutputs().size(); ++i)
            _ui->comb_khm_gen_rfo->addItem(QIcon(), rfOutputText(i), i);
        if (_khm_dp->getRFOutputs().isEmpty())
            return;
        // Undoes the selection that addItem made by itself. If there is no generator to ask, no
        // output is shown as chosen.
        _ui->comb_khm_gen_rfo->setCurrentIndex(-1);
    }
    // Selects the output the generator holds, now that its item exists.
    slotChangedRFOIndex();
}

// Offers or withdraws the page by the device's outputs list. With an empty list it takes the same
// path as a user's choice of the disabled mode, so the generator is told through one place.
void PCKHMGenerator::slotFinishedParsingDeviceParams()
{
    if (!Z_ASSERT_PTR(_khm_dp))
        return;
    const bool has_outputs = !_khm_dp->getRFOutputs().isEmpty();
    setPageAvailable(has_outputs);
    // A device that lists no outputs leaves the last device's items.
    if (!has_outputs && _ui) {
        const QSignalBlocker blocker(_ui->comb_khm_gen_rfo);
        _ui->comb_khm_gen_rfo->clear();
    }
    // Nothing to generate with: the generator is off, as if chosen here.
    if (!has_outputs)
        slotUiModeChanged(int(EKHMGeneratorMode::DISABLED));
}

void PCKHMGenerator::slotPostDeviceStartup()
{
    // The restored profile set the generator without a signal.
    refreshPage();
    updateThroughCalibIndicator();
}

// Passes a chosen mode on to the generator. The combo is disabled first and stays so until
// slotChangedMode runs, on the generator's signal or when the scan drops its pending calls, so a
// second choice cannot be made while the first one waits.
void PCKHMGenerator::slotUiModeChanged(int new_index)
{
    KHMScanGenerator* scan_generator = generator();
    if (!Z_ASSERT_PTR(_khm_ds) || !Z_ASSERT_PTR(scan_generator) || !_ui)
        return;
    // A change to or from S21 comes back at the end of the iteration.
    _ui->comb_khm_gen_mode->setEnabled(false);
    // The row number is used as the mode's value, here and in slotChangedMode, so the combo's rows
    // have to follow the values of EKHMGeneratorMode.
    scan_generator->setMode(quint8(new_index));
}

// Shows the mode in use, which need not be the one last chosen: after a dropped change the combo
// jumps back. The mode also decides which inputs are enabled and which options page is on top.
void PCKHMGenerator::slotChangedMode()
{
    const KHMScanGenerator* scan_generator = generator();
    if (!scan_generator || !_ui)
        return;
    {
        // Without the blocker the selection would run slotUiModeChanged, which disables the combo
        // again and sends the mode back to the generator.
        const QSignalBlocker blocker(_ui->comb_khm_gen_mode);
        _ui->comb_khm_gen_mode->setEnabled(true);
        _ui->comb_khm_gen_mode->setCurrentIndex(scan_generator->getMode());
    }
    const bool enabled = scan_generator->isEnabled();
    _ui->le_khm_gen_target_freq->setEnabled(enabled);
    _ui->comb_khm_gen_rfo->setEnabled(enabled);
    const bool s21 = scan_generator->getMode() == quint8(EKHMGeneratorMode::S21);
    // The modes other than S21, the disabled one included, keep the target frequency page on top,
    // so the through buttons are offered in S21 alone.
    _ui->sw_khm_gen_options->setCurrentIndex(s21 ? THROUGH_CALIB_PAGE : TARGET_FREQ_PAGE);
    // A reference kept over another mode applies again on its own grid.
    // The calibration service may be gone already when the family unloads.
    if (_khm_calib)
        showThroughState(_khm_calib->hasReference() && _khm_calib->isCalibrated(), _khm_calib->isCapturing());
}

// The row equals the output's index in the device's list, because fillRFOutputs adds the items in
// that order.
void PCKHMGenerator::slotUiRFOIndexChanged(int new_index)
{
    KHMScanGenerator* scan_generator = generator();
    if (Z_ASSERT_PTR(_khm_ds) && Z_ASSERT_PTR(scan_generator))
        scan_generator->setRFOIndex(new_index);
}

void PCKHMGenerator::slotGeneratorOutputSet()
{
    slotChangedRFOIndex();
    slotChangedTargetFreq();
}

void PCKHMGenerator::slotChangedRFOIndex()
{
    const KHMScanGenerator* scan_generator = generator();
    if (!scan_generator || !_ui)
        return;
    // Keeps the shown selection, and above all a -1, from going back to the generator as a user's
    // choice.
    const QSignalBlocker blocker(_ui->comb_khm_gen_rfo);
    // An index without an item (no output) leaves none selected.
    const int index = scan_generator->getRFOIndex();
    // With four items, index 3 selects the last one, while index 4 gives -1.
    _ui->comb_khm_gen_rfo->setCurrentIndex(index < _ui->comb_khm_gen_rfo->count() ? index : -1);
}

// Outputs that are not allowed now are disabled but stay in the list. Taking them out would shift
// the rows, and a row would no longer be the index of its output.
void PCKHMGenerator::slotAllowedRFOIndexesChanged()
{
    const KHMScanGenerator* scan_generator = generator();
    if (!scan_generator || !_ui)
        return;
    const QVector<quint8>& allowed = scan_generator->getAllowedRFOIndexes();
    QComboBox* combo = _ui->comb_khm_gen_rfo;
    for (int i = 0; i < combo->count(); ++i)
        ZCore::UtilityModules::UI::setComboItemEnabled(combo, i, allowed.contains(quint8(i & 0xFF)));
}

void PCKHMGenerator::slotUiTargetFreqChanged()
{
    KHMScanGenerator* scan_generator = generator();
    if (!Z_ASSERT_PTR(_khm_ds) || !Z_ASSERT_PTR(scan_generator) || !_ui)
        return;
    double mhz = 0.0;
    // Text that cannot be read counts as 0 MHz. The generator still gets a number, and the field
    // is rewritten below from what the generator then holds.
    if (!_ui->le_khm_gen_target_freq->readDouble(_ui->le_khm_gen_target_freq->text(), mhz))
        mhz = 0.0;
    scan_generator->setTargetFreq(ZCore::TFrequency(mhz * MHZ));
    // The generator clamped it; a value it kept sends no signal.
    slotChangedTargetFreq();
}

void PCKHMGenerator::slotChangedTargetFreq()
{
    const KHMScanGenerator* scan_generator = generator();
    if (scan_generator && _ui)
        _ui->le_khm_gen_target_freq->setValue(scan_generator->getTargetFreq().mhz(), FREQ_DECIMALS);
}

// The limits can change while there is no validator, before loadResources or after
// unloadResources. Nothing is lost then, as loadResources reads the limits itself.
void PCKHMGenerator::slotChangedFreqMinMax()
{
    const KHMScanGenerator* scan_generator = generator();
    if (scan_generator && _target_freq_validator)
        _target_freq_validator->setRange(scan_generator->getFreqMin().mhz(), scan_generator->getFreqMax().mhz());
}

// Asks for a rewind to the first range and begins the capture in its callback, not at the press.
// Of the two actions handed over, the first runs once the rewind is made and the second when the
// waiting call is dropped.
void PCKHMGenerator::slotDoThroughCalib()
{
    if (!Z_ASSERT_PTR(_khm_ds) || !Z_ASSERT_PTR(_khm_calib) || !_ui)
        return;
    // Set before the rewind is asked for, so that the callback is the one to clear it, however
    // soon it runs.
    _through_pending = true;
    updateThroughCalibIndicator();
    qWarning().noquote() << tag() << ">> pressed do through calib";
    // The page is the context: both actions only touch the page and the
    // services, which outlive a pending call.
    DeferredIterationCall::rewindKhmScan(
        _khm_ds, ZData::KHM::EKHMRangeNo::FIRST, this,
        [this] {
            // Cleared before the branches, because showThroughState counts a pending press as busy
            // and would leave both buttons disabled on either way out.
            _through_pending = false;
            const KHMScanGenerator* scan_generator = generator();
            // A mode change applied at the same iteration end took S21
            // away: nothing to capture, the sweep goes on.
            if (!scan_generator || scan_generator->getMode() != quint8(EKHMGeneratorMode::S21)) {
                // The rewind left the sweep paused, so this early way out has to resume it, as
                // slotRemoveThroughCalib does.
                if (_khm_ds)
                    _khm_ds->resumeAfterChange();
                updateThroughCalibIndicator();
                return;
            }
            // The old note goes when a new capture really begins. A press that ends in the branch
            // above leaves it standing.
            clearDropNote();
            if (_khm_calib)
                _khm_calib->setupCalibration();
            // Asked after setupCalibration, so that a capture just begun turns the button yellow
            // and holds both buttons.
            updateThroughCalibIndicator();
        },
        [this] {
            // Cut by the lost link before its pass: said as when the link
            // cuts the pass.
            if (!LinkGate::isLinkOpen())
                slotDroppedCalibration(ZData::KHM::EKHMThroughDrop::LINK_CLOSED, true);
            // Has to come after slotDroppedCalibration, which shows the service's answer with the
            // press still pending. This call clears the flag and has the last word on the buttons.
            showThroughGone();
        });
}

// Waits for the same rewind as slotDoThroughCalib, so the reference does not vanish in the middle
// of an iteration. The mode is not checked, as there is nothing to capture.
void PCKHMGenerator::slotRemoveThroughCalib()
{
    if (!Z_ASSERT_PTR(_khm_ds) || !Z_ASSERT_PTR(_khm_calib) || !_ui)
        return;
    _through_pending = true;
    updateThroughCalibIndicator();
    qWarning().noquote() << tag() << ">> pressed remove through calib";
    DeferredIterationCall::rewindKhmScan(
        _khm_ds, ZData::KHM::EKHMRangeNo::FIRST, this,
        [this] {
            _through_pending = false;
            clearDropNote();
            // Done before the sweep is resumed, so that the coming pass runs without the reference
            // from its first range on.
            if (_khm_calib)
                _khm_calib->removeCalibration();
            // The rewind paused the sweep; it goes on without the reference.
            if (_khm_ds)
                _khm_ds->resumeAfterChange();
            updateThroughCalibIndicator();
        },
        [this] { showThroughGone(); });
}

// The signal is just a prompt: the colour comes from the flags the service reports at this moment.
void PCKHMGenerator::slotFinishedCalibration()
{
    updateThroughCalibIndicator();
}

void PCKHMGenerator::slotDroppedCalibration(ZData::KHM::EKHMThroughDrop reason, bool capture_abandoned)
{
    // The reason is kept as values and not as text, so that slotRetranslate can build the note
    // again in another language.
    _has_drop_note = true;
    _drop_reason = reason;
    _drop_abandoned_capture = capture_abandoned;
    showDropNote();
    updateThroughCalibIndicator();
}

void PCKHMGenerator::slotLinkClosed()
{
    showThroughGone();
}

// Without a form the result is a default QColor, which is not a valid colour.
QColor PCKHMGenerator::normalButtonColor() const
{
    // The button takes its page's palette, which follows the theme.
    return _ui ? _ui->p_khm_gen_calib->palette().color(QPalette::Button) : QColor();
}

// Believes the calibration service. After a closed link showThroughGone is used instead, since the
// service may still report the old reference.
void PCKHMGenerator::updateThroughCalibIndicator()
{
    if (!Z_ASSERT_PTR(_khm_calib))
        return;
    showThroughState(_khm_calib->isCalibrated(), _khm_calib->isCapturing());
}

void PCKHMGenerator::showThroughGone()
{
    // Asked after a closed link the service might not have heard of it
    // yet: the answer is known, so it is not asked.
    _through_pending = false;
    showThroughState(false, false);
}

void PCKHMGenerator::showThroughState(bool calibrated, bool capturing)
{
    if (!_ui)
        return;
    QPushButton* through = _ui->b_khm_gen_do_through;
    // A capture outranks a reference: when a new one is measured over an old one, both flags may
    // be true and the button is yellow.
    if (capturing)
        ZCore::UtilityModules::UI::setButtonColor(through, Qt::yellow);
    else if (calibrated)
        ZCore::UtilityModules::UI::setButtonColor(through, Qt::green);
    else
        // No colour of its own: a colour taken once would stay the light
        // theme's on the dark one.
        through->setPalette(QPalette());
    // A press that waits over an existing reference keeps the button green but disables both. With
    // no reference and nothing under way, Through is enabled and Remove is not.
    const bool busy = _through_pending || capturing;
    through->setEnabled(!busy);
    _ui->b_khm_gen_remove_through->setEnabled(!busy && calibrated);
}

void PCKHMGenerator::showDropNote()
{
    if (!_ui)
        return;
    if (!_has_drop_note) {
        _ui->l_khm_gen_through_note->clear();
        return;
    }
    QString why;
    // There is no default branch, so a reason added to the enum without a case here would leave a
    // blank in the note.
    switch (_drop_reason) {
    case ZData::KHM::EKHMThroughDrop::RANGE_CHANGED: why = qtTrId("ql_pgen_through_why_range"); break;
    case ZData::KHM::EKHMThroughDrop::MODE_CHANGED: why = qtTrId("ql_pgen_through_why_mode"); break;
    case ZData::KHM::EKHMThroughDrop::OUTPUT_CHANGED: why = qtTrId("ql_pgen_through_why_output"); break;
    case ZData::KHM::EKHMThroughDrop::LINK_CLOSED: why = qtTrId("ql_pgen_through_why_link"); break;
    }
    // Both texts need a %1 in their translations, which arg replaces with the reason.
    _ui->l_khm_gen_through_note->setText(
        (_drop_abandoned_capture ? qtTrId("ql_pgen_through_abandoned") : qtTrId("ql_pgen_through_dropped")).arg(why));
}

void PCKHMGenerator::clearDropNote()
{
    // Dropping the flag is enough: the stored reason and the capture flag are not read while it is
    // false.
    _has_drop_note = false;
    showDropNote();
}

} // namespace KHM
} // namespace Controller
