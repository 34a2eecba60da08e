/*
 * Ties the scan fields and combos of the main window to the sliced range behind the selected KHM
 * chart view. targetRange() looks that range up on each call, so the page holds no copy of its
 * values. A typed frequency is parsed, handed to the range and read back by refreshPage(), while a
 * combo choice goes through deferSelection() and is set from a deferred callback. Changes of the
 * range return through its signals to slots that block the combo's own signals, so showing a value
 * is not taken for a new choice. initDependencies() has to run before the range can be looked up.
 */
#include "PCKHMScan.h"

#include "ui_MainWindow.h"

#include "charts/KHM/ZKHMChartView.h"
#include "core/common/EnumPrinter.h"
#include "core/common/TFrequency.h"
#include "core/common/ZAssert.h"
#include "core/common/ZMath.h"
#include "core/common/modules/Generics.h"
#include "core/managers/MDevice.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMDeviceParams.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/ZDoubleValidator.h"
#include "ui/controllers/DeferredIterationCall.h"
#include "ui/forms/MainWindow.h"

#include <QComboBox>
#include <QDebug>
#include <QIcon>
#include <QSignalBlocker>
#include <initializer_list>

namespace Controller {
namespace KHM {

namespace {

// Hertz per megahertz. The fields work in megahertz and TFrequency is built from hertz, so a typed
// 98.5 becomes 98500000.
constexpr double MHZ = 1000000.0;
// Three decimals of a megahertz make the last digit of a field worth 1 kHz.
constexpr int FREQ_DECIMALS = 3;
constexpr float FREQ_STEP = 5.0f;

// Asks the registry on each call and keeps nothing, so the retranslate methods get the text it
// holds at that moment.
QString unitText(ZCore::LM::TranslateRegistry::ETrEntry entry)
{
    return ZCore::LM::TranslateRegistry::instance()->text(entry);
}

} // namespace

using ZChart::KHM::ZKHMChartView;
using ZData::KHM::DS::KHMRangeSliced;

PCKHMScan::PCKHMScan(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgController(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCKHMScan"));
}

PCKHMScan::~PCKHMScan()
{
    // From here on the view can no longer call onSelectedViewDestroyed() on a page that is going
    // away.
    disconnect(_view_destroyed);
    _selected_chartview = nullptr;
}

void PCKHMScan::initDependencies()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMScan::initDependencies..";
    _khm_ds = ZData::KHM::Services::dataScan();
    _khm_dp = ZData::KHM::Services::deviceParams();
    Z_ASSERT_PTR(_khm_ds);
    Z_ASSERT_PTR(_khm_dp);
}

void PCKHMScan::initPage()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMScan::initPage..";
    APgController::initPage();
    if (!_ui)
        return;
    // rangeEdit() reads _ui without a check of its own, so this loop has to stay behind the test
    // above.
    for (EParseScanRangeOptions option : {START, STOP, CENTER, SPAN}) {
        rangeEdit(option)->init();
        rangeEdit(option)->setStep(FREQ_STEP);
    }
    // Each restarts the sweep.
    gateOnLink({_ui->le_khm_scan_start, _ui->le_khm_scan_stop, _ui->le_khm_scan_center, _ui->le_khm_scan_span,
                _ui->comb_khm_scan_band, _ui->comb_khm_scan_rfi, _ui->comb_khm_scan_mode});
}

void PCKHMScan::loadResources()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMScan::loadResources..";
    if (!_ui)
        return;
    using Ui::Components::ZDoubleValidator;
    // The real limits come with the range.
    _start_validator = new ZDoubleValidator(0, 0, FREQ_DECIMALS, _ui->le_khm_scan_start);
    // Each validator is a child of its own field and would be deleted with it. unloadResources()
    // deletes them earlier, while the fields still live.
    _stop_validator = new ZDoubleValidator(0, 0, FREQ_DECIMALS, _ui->le_khm_scan_stop);
    _center_validator = new ZDoubleValidator(0, 0, FREQ_DECIMALS, _ui->le_khm_scan_center);
    _span_validator = new ZDoubleValidator(0, 0, FREQ_DECIMALS, _ui->le_khm_scan_span);
    _ui->le_khm_scan_start->setValidator(_start_validator);
    _ui->le_khm_scan_stop->setValidator(_stop_validator);
    _ui->le_khm_scan_center->setValidator(_center_validator);
    _ui->le_khm_scan_span->setValidator(_span_validator);
}

void PCKHMScan::unloadResources()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMScan::unloadResources..";
    if (!_ui)
        return;
    // The fields let go of their validators before these are deleted, so no field is left with a
    // dangling pointer.
    for (EParseScanRangeOptions option : {START, STOP, CENTER, SPAN})
        rangeEdit(option)->setValidator(nullptr);
    delete _start_validator;
    delete _stop_validator;
    delete _center_validator;
    delete _span_validator;
    // slotRangeUpdated() tests these pointers, so a range update after the unload skips the
    // validators.
    _start_validator = _stop_validator = _center_validator = _span_validator = nullptr;
}

bool PCKHMScan::loadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMScan::loadConnections..";
    connect(ZData::MDevice::instance(), &ZData::MDevice::signalGotDeviceParam, this, &PCKHMScan::slotGotDeviceParams);
    if (_parent)
        connect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCKHMScan::slotSelectedNewChartView);
    return APgController::loadConnections();
}

bool PCKHMScan::unloadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMScan::unloadConnections..";
    disconnect(ZData::MDevice::instance(), &ZData::MDevice::signalGotDeviceParam, this,
               &PCKHMScan::slotGotDeviceParams);
    if (_parent)
        disconnect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCKHMScan::slotSelectedNewChartView);
    // The range and view connections are made in slotSelectedNewChartView(), not in
    // loadConnections(), but they end here with the rest. After a reload the range is followed
    // again once that slot has run.
    disconnectScanRange();
    disconnect(_view_destroyed);
    return APgController::unloadConnections();
}

bool PCKHMScan::loadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMScan::loadUIConnections..";
    if (!_ui)
        return APgController::loadUIConnections();
    for (EParseScanRangeOptions option : {START, STOP, CENTER, SPAN}) {
        QLineEdit* edit = rangeEdit(option);
        // The functor keeps the field and its option, and reads the text only when Return is
        // pressed. One slot can so serve all four fields.
        connect(edit, &QLineEdit::returnPressed, this,
                [this, edit, option] { slotParseScanRangeOptions(edit->text(), option); });
    }
    // currentIndexChanged is an overloaded signal in Qt 5, so the int version is picked by name.
    // unloadUIConnections() has to pick the same one for its disconnects to match.
    const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(_ui->comb_khm_scan_band, changed, this, &PCKHMScan::slotUiBWIndexChanged);
    connect(_ui->comb_khm_scan_rfi, changed, this, &PCKHMScan::slotUiRFIIndexChanged);
    connect(_ui->comb_khm_scan_mode, changed, this, &PCKHMScan::slotUiScanModeChanged);
    return APgController::loadUIConnections();
}

bool PCKHMScan::unloadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMScan::unloadUIConnections..";
    if (!_ui)
        return APgController::unloadUIConnections();
    // The edits' functors have this page as their context.
    for (EParseScanRangeOptions option : {START, STOP, CENTER, SPAN})
        disconnect(rangeEdit(option), &QLineEdit::returnPressed, this, nullptr);
    const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
    disconnect(_ui->comb_khm_scan_band, changed, this, &PCKHMScan::slotUiBWIndexChanged);
    disconnect(_ui->comb_khm_scan_rfi, changed, this, &PCKHMScan::slotUiRFIIndexChanged);
    disconnect(_ui->comb_khm_scan_mode, changed, this, &PCKHMScan::slotUiScanModeChanged);
    return APgController::unloadUIConnections();
}

// Finds the range from the view's current target number on each call. The result is null without a
// view or without the data scan service, and callers have to test it.
KHMRangeSliced* PCKHMScan::targetRange() const
{
    if (!_selected_chartview || !_khm_ds)
        return nullptr;
    return _khm_ds->getRangeSliced(_selected_chartview->getTargetScanRange());
}

// Shows what the range holds, never what was typed or chosen last. It therefore also serves as the
// undo after a rejected text or a change that was not applied. Without a range the page keeps its
// old contents.
void PCKHMScan::refreshPage()
{
    const KHMRangeSliced* range = targetRange();
    if (!range || !_ui)
        return;
    _ui->le_khm_scan_start->setValue(range->getStart().mhz(), FREQ_DECIMALS);
    _ui->le_khm_scan_stop->setValue(range->getStop().mhz(), FREQ_DECIMALS);
    _ui->le_khm_scan_center->setValue(range->getCenter().mhz(), FREQ_DECIMALS);
    _ui->le_khm_scan_span->setValue(range->getSpan().mhz(), FREQ_DECIMALS);
    slotChangedBWIndex();
    slotChangedRFIIndex();
    slotChangedScanMode();
}

// Only item texts are rewritten here. Refilling the lists would clear the combos and lose their
// current entries for a moment.
void PCKHMScan::slotRetranslate()
{
    APgController::slotRetranslate();
    retranslateBandwidthItems();
    retranslateRFInputItems();
}

// Rebuilds the combo that the reported option belongs to. The RF input items depend on both the
// levels and the input numbers, so either report refills them, and the later one works with both
// lists whatever their order. The input numbers option is a constant of SKHMDeviceParams, hence
// the comparison as a plain number.
void PCKHMScan::slotGotDeviceParams(ZData::EDeviceOptions option)
{
    if (option == ZData::EDeviceOptions::BANDWIDTH)
        fillBandwidthItems();
    else if (option == ZData::EDeviceOptions::RF_INPUT
             || quint32(option) == ZData::KHM::SKHMDeviceParams::RF_INPUT_NUMBERS_OPTION)
        fillRFInputItems();
    else
        qDebug().noquote() << tag() << ">> ignored option: " + ZCore::EnumPrinter<ZData::EDeviceOptions>::toString(option);
}

void PCKHMScan::slotSelectedNewChartView()
{
    // The old range and the old view are let go before the pointer changes. Otherwise the later
    // end of the previous view would clear the new selection through onSelectedViewDestroyed().
    disconnectScanRange();
    disconnect(_view_destroyed);
    auto* chart_view = _parent ? qobject_cast<ZKHMChartView*>(_parent->selectedChartView()) : nullptr;
    Z_ASSERT_PTR(chart_view);
    _selected_chartview = chart_view;
    if (chart_view)
        _view_destroyed = connect(chart_view, &QObject::destroyed, this, &PCKHMScan::onSelectedViewDestroyed);
    connectScanRange();
    // A new selection sends no update by itself, so the limits and values are fetched once by
    // hand.
    slotRangeUpdated();
}

void PCKHMScan::onSelectedViewDestroyed()
{
    qInfo().noquote() << tag() << ">> selected ZKHMChartView destroyed -> nullifying pointer";
    _selected_chartview = nullptr;
    // This works from _connected_range, because targetRange() returns null once the view is gone.
    disconnectScanRange();
}

// Expects disconnectScanRange() to have run before. A second connect to the same range would call
// each slot twice per signal.
void PCKHMScan::connectScanRange()
{
    if (!_selected_chartview)
        return;
    KHMRangeSliced* range = targetRange();
    if (!Z_ASSERT_PTR(range))
        return;
    // The view may point to another range later, so the object actually connected is remembered
    // for the disconnect.
    _connected_range = range;
    connect(range, &KHMRangeSliced::signalUpdated, this, &PCKHMScan::slotRangeUpdated);
    connect(range, &KHMRangeSliced::signalChangedBWIndex, this, &PCKHMScan::slotChangedBWIndex);
    connect(range, &KHMRangeSliced::signalChangedRFIIndex, this, &PCKHMScan::slotChangedRFIIndex);
    connect(range, &KHMRangeSliced::signalChangedScanMode, this, &PCKHMScan::slotChangedScanMode);
}

void PCKHMScan::disconnectScanRange()
{
    // A range that went with the services took its connections along.
    if (_connected_range)
        disconnect(_connected_range, nullptr, this, nullptr);
    _connected_range = nullptr;
}

// Runs on the range's signalUpdated and directly after a new selection. The validators get their
// limits first and the values follow through refreshPage(), so the fields are not filled while the
// limits of the previous range still apply.
void PCKHMScan::slotRangeUpdated()
{
    const KHMRangeSliced* range = targetRange();
    if (!_selected_chartview) {
        qWarning().noquote() << tag() << ">> slotRangeUpdated(): _selected_chartview is null (probably destroyed)";
        return;
    }
    if (!range)
        return;
    ZCore::TFrequency lo(0.0);
    ZCore::TFrequency hi(0.0);
    range->getFreqLimits(lo, hi);
    // Start, stop and center are all positions on the frequency axis and share one pair of limits.
    // The span is a width and gets its own upper limit below.
    for (Ui::Components::ZDoubleValidator* validator : {_start_validator, _stop_validator, _center_validator}) {
        if (validator)
            validator->setRange(lo.mhz(), hi.mhz());
    }
    ZCore::TFrequency span_lo(0.0);
    ZCore::TFrequency span_hi(0.0);
    range->getSpanLimits(span_lo, span_hi);
    if (_span_validator)
        _span_validator->setRange(0, span_hi.mhz());
    refreshPage();
}

// Needs _ui to be set. An option outside the four enumerators gives null, which
// slotParseScanRangeOptions() tests for.
Ui::Components::ClampedLineEdit* PCKHMScan::rangeEdit(EParseScanRangeOptions option) const
{
    switch (option) {
    case START: return _ui->le_khm_scan_start;
    case STOP: return _ui->le_khm_scan_stop;
    case CENTER: return _ui->le_khm_scan_center;
    case SPAN: return _ui->le_khm_scan_span;
    }
    return nullptr;
}

// Turns the text of one field into a frequency and passes it to the matching setter of the range.
// Unlike the combo choices it is applied at once, without deferSelection(). With STOP and "98.5",
// readDouble() gives 98.5 and setStop() receives 98500000 Hz.
void PCKHMScan::slotParseScanRangeOptions(const QString& source_text, EParseScanRangeOptions option)
{
    if (!Z_ASSERT_PTR(_selected_chartview))
        return;
    KHMRangeSliced* range = targetRange();
    Ui::Components::ClampedLineEdit* edit = _ui ? rangeEdit(option) : nullptr;
    if (!Z_ASSERT_PTR(range) || !edit)
        return;
    // A field left with the mouse submits its text unclamped, with the
    // separator the user typed: read it as the validator does.
    double mhz = 0.0;
    if (!edit->readDouble(source_text, mhz)) {
        // Not a number: the range stays as it is, and the field shows it.
        qWarning().noquote() << tag() << ">> not a frequency: " + source_text;
        // The array follows the numbering of EParseScanRangeOptions, START 0 to SPAN 3, so the
        // option is its index: STOP picks shown[1], the range's stop. Reordering the enum means
        // reordering this list.
        const ZCore::TFrequency shown[] = {range->getStart(), range->getStop(), range->getCenter(), range->getSpan()};
        edit->setText(QString::number(shown[option].mhz(), 'f', FREQ_DECIMALS));
        refreshPage();
        return;
    }
    const ZCore::TFrequency frequency(mhz * MHZ);
    switch (option) {
    case START: range->setStart(frequency, true); break;
    case STOP: range->setStop(frequency, true); break;
    case CENTER: range->setCenter(frequency, true); break;
    case SPAN: range->setSpan(frequency, true); break;
    }
    // The slicer clamped the value and derived the other three.
    refreshPage();
}

// Hands the chosen index to DeferredIterationCall together with two callbacks, one that applies it
// and one for a change that was not applied. The index is captured now, so the callback does not
// depend on what the combo shows by then.
void PCKHMScan::deferSelection(ESelection selection, QComboBox* combo, int new_index)
{
    if (!Z_ASSERT_PTR(_khm_ds))
        return;
    KHMRangeSliced* range = targetRange();
    if (!range || !combo)
        return;
    // No second choice can be made in this combo while one is waiting. Both callbacks enable it
    // again; a new way out of this method would have to do the same.
    combo->setEnabled(false);
    // The range is the context: a range that goes with the services first
    // takes the change with it.
    DeferredIterationCall::rewindKhmScan(
        _khm_ds, range->getRangeNo(), range,
        [this, range, selection, combo, new_index] {
            // The index has to fit a quint8, and -1 would turn into 255. The fill methods block
            // the combo's signals, so the -1 of an emptied list does not arrive here.
            const quint8 value = quint8(new_index);
            switch (selection) {
            case ESelection::BANDWIDTH: range->setBWIndex(value); break;
            case ESelection::RF_INPUT: range->setRFIIndex(value); break;
            case ESelection::SCAN_MODE: range->setScanMode(value); break;
            }
            // The data scan resumes only after the range holds the new value.
            if (_khm_ds)
                _khm_ds->resumeAfterChange();
            combo->setEnabled(true);
        },
        [this, combo] {
            // Not applied: the combo shows the range's value again.
            combo->setEnabled(true);
            // The refresh sets the combos with their signals blocked, so going back to the old
            // value does not start another deferred change.
            refreshPage();
        },
        DeferredIterationCall::EAtLinkEnd::Apply);
}

void PCKHMScan::slotUiBWIndexChanged(int new_index)
{
    if (_ui)
        deferSelection(ESelection::BANDWIDTH, _ui->comb_khm_scan_band, new_index);
}

void PCKHMScan::slotUiRFIIndexChanged(int new_index)
{
    if (_ui)
        deferSelection(ESelection::RF_INPUT, _ui->comb_khm_scan_rfi, new_index);
}

void PCKHMScan::slotUiScanModeChanged(int new_index)
{
    if (_ui)
        deferSelection(ESelection::SCAN_MODE, _ui->comb_khm_scan_mode, new_index);
}

void PCKHMScan::slotChangedBWIndex()
{
    const KHMRangeSliced* range = targetRange();
    if (!range || !_ui)
        return;
    // Without the blocker setCurrentIndex() would reach slotUiBWIndexChanged() and ask for the
    // value the range already has, with a rewind of the scan each time. The RF input and scan mode
    // slots below block for the same reason.
    const QSignalBlocker blocker(_ui->comb_khm_scan_band);
    _ui->comb_khm_scan_band->setCurrentIndex(range->getBWIndex());
}

void PCKHMScan::slotChangedRFIIndex()
{
    const KHMRangeSliced* range = targetRange();
    if (!range || !_ui)
        return;
    const QSignalBlocker blocker(_ui->comb_khm_scan_rfi);
    _ui->comb_khm_scan_rfi->setCurrentIndex(range->getRFIIndex());
}

void PCKHMScan::slotChangedScanMode()
{
    const KHMRangeSliced* range = targetRange();
    if (!range || !_ui)
        return;
    const QSignalBlocker blocker(_ui->comb_khm_scan_mode);
    _ui->comb_khm_scan_mode->setCurrentIndex(range->getScanMode());
}

// Rebuilds the list in the order of getBandwidths(), so that the combo index equals the range's
// bandwidth index. With no bandwidths the list stays empty.
void PCKHMScan::fillBandwidthItems()
{
    if (!_ui)
        return;
    // clear() and the first addItem() both move the current index, to -1 and then to 0. Unblocked,
    // each would look like a choice of the user.
    const QSignalBlocker blocker(_ui->comb_khm_scan_band);
    _ui->comb_khm_scan_band->clear();
    if (!Z_ASSERT_PTR(_khm_dp))
        return;
    const QVector<float>& bandwidths = _khm_dp->getBandwidths();
    const QString hertz = unitText(ZCore::LM::TranslateRegistry::UNITS_HERTZ);
    for (int i = 0; i < bandwidths.size(); ++i)
        _ui->comb_khm_scan_band->addItem(
            QIcon(), ZCore::UtilityModules::ZMath::toEngineeringText(double(bandwidths.at(i)), hertz), i);
    if (bandwidths.isEmpty())
        return;
    _ui->comb_khm_scan_band->setCurrentIndex(-1);
    // The slot has a blocker of its own on the same combo. QSignalBlocker restores the state it
    // found, so the signals stay blocked until the outer one ends.
    slotChangedBWIndex();
}

void PCKHMScan::retranslateBandwidthItems()
{
    if (!Z_ASSERT_PTR(_khm_dp) || !_ui)
        return;
    const QVector<float>& bandwidths = _khm_dp->getBandwidths();
    const QString hertz = unitText(ZCore::LM::TranslateRegistry::UNITS_HERTZ);
    // Bounded by both counts, because the device's list and the items may differ in length.
    // Setting a text leaves the current index alone, so no blocker is needed.
    for (int i = 0; i < bandwidths.size() && i < _ui->comb_khm_scan_band->count(); ++i)
        _ui->comb_khm_scan_band->setItemText(
            i, ZCore::UtilityModules::ZMath::toEngineeringText(double(bandwidths.at(i)), hertz));
}

// The index has to be valid in the list that _rfi_items_numbered selects. Input numbers count from
// zero and are shown from one, so a stored 0 reads "1". Levels get the decibel unit after the
// number.
QString PCKHMScan::rfInputText(int i) const
{
    if (_rfi_items_numbered)
        return QString::number(int(_khm_dp->getRFInputNumbers().at(i)) + 1);
    return ZCore::UtilityModules::Generics::signedNumber(_khm_dp->getRFInputs().at(i), true, true) + QLatin1Char(' ')
        + unitText(ZCore::LM::TranslateRegistry::UNITS_DECIBEL);
}

// Decides between input numbers and levels, then whether a choice is shown at all. Three levels
// and one number give three level items; one level and two numbers give two numbered items; one
// level and no numbers hide the combo and its label.
void PCKHMScan::fillRFInputItems()
{
    if (!_ui)
        return;
    QComboBox* combo = _ui->comb_khm_scan_rfi;
    const QSignalBlocker blocker(combo);
    combo->clear();
    if (!Z_ASSERT_PTR(_khm_dp))
        return;
    const QVector<qint8>& inputs = _khm_dp->getRFInputs();
    const QVector<qint8>& numbers = _khm_dp->getRFInputNumbers();
    // Without levels nothing further is decided: the combo stays empty and its visibility and
    // _rfi_items_numbered keep their former state, even if input numbers are known.
    if (inputs.isEmpty())
        return;
    // The input numbers, where the device lists them, name the inputs
    // better than their levels; a single input needs no choice.
    _rfi_items_numbered = numbers.size() > 1;
    const int count = _rfi_items_numbered ? numbers.size() : inputs.size();
    const bool shown = count > 1;
    combo->setVisible(shown);
    _ui->label_khm_scan_rfi->setVisible(shown);
    if (shown) {
        for (int i = 0; i < count; ++i)
            combo->addItem(QIcon(), rfInputText(i), i);
    }
    combo->setCurrentIndex(-1);
    slotChangedRFIIndex();
}

void PCKHMScan::retranslateRFInputItems()
{
    if (!Z_ASSERT_PTR(_khm_dp) || !_ui)
        return;
    const int count = _rfi_items_numbered ? _khm_dp->getRFInputNumbers().size() : _khm_dp->getRFInputs().size();
    // A hidden combo has no items while count is 1, so the second bound keeps the loop from
    // running.
    for (int i = 0; i < count && i < _ui->comb_khm_scan_rfi->count(); ++i)
        _ui->comb_khm_scan_rfi->setItemText(i, rfInputText(i));
}

} // namespace KHM
} // namespace Controller
