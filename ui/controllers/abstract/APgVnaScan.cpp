/*
 * Keeps the scan page and the services in step: a user edit goes into a service, and the fields
 * are then filled from what the service holds. Fields work in MHz, the services in hertz. Point
 * count and bandwidth take the longer way through restartScan, with their combo disabled until the
 * change is applied or dropped. Combos, checkboxes and the spin box are filled under signal
 * blockers, or a refresh would come back as a user edit. initPage has to run first, because it
 * fetches the widgets the other methods use, and loadResources has to make the validators before
 * limits can reach them.
 */
#include "APgVnaScan.h"

#include "ui_MainWindow.h"

#include "core/common/EnumPrinter.h"
#include "core/common/TFrequency.h"
#include "core/common/ZAssert.h"
#include "core/common/ZMath.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/services/abstract/ARangeSliced.h"
#include "core/services/abstract/ASDataScan.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/ZDoubleValidator.h"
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
namespace Abstract {

namespace {

// Hertz in one MHz, the factor between field and service: 1500.5 in a field is 1500500000 Hz in
// the service.
constexpr double MHZ = 1000000.0;
// Three decimals of a MHz, so the fields resolve 0.001 MHz, which is 1 kHz.
constexpr int FREQ_DECIMALS = 3;
// In the unit of the fields: one step is 5 MHz.
constexpr float FREQ_STEP = 5.0f;

// Asks the registry on every call instead of keeping the text, so that labels rebuilt by
// slotRetranslate get the unit as it reads then.
QString hertzText()
{
    return ZCore::LM::TranslateRegistry::instance()->text(ZCore::LM::TranslateRegistry::UNITS_HERTZ);
}

} // namespace

APgVnaScan::APgVnaScan(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id,
                       Behaviour behaviour)
    : APgController(main_window, target_page, page_header_tr_id)
    , _behaviour(behaviour)
{
}

// Deletes neither validators nor indicators: unloadResources does that. The validators are also
// children of their fields, so Qt removes them with the fields at the latest.
APgVnaScan::~APgVnaScan() = default;

// Fetches the widgets once and prepares those that need no device data. Without a form _w keeps
// its null pointers, which is why the other methods test _ui before they touch a widget.
void APgVnaScan::initPage()
{
    qDebug().noquote() << tag() << ">> " + QString::fromLatin1(metaObject()->className()) + "::initPage..";
    APgController::initPage();
    if (!_ui)
        return;
    _w = pageWidgets();
    using Edits = std::initializer_list<Ui::Components::ClampedLineEdit*>;
    for (Ui::Components::ClampedLineEdit* edit :
         Edits{_w.start, _w.stop, _w.center, _w.span, _w.el_delay_value, _w.cw_value, _w.ref_resist_value})
        edit->init();
    // Only the frequency fields get this step; electrical delay and reference resistance are not
    // in MHz.
    for (Ui::Components::ClampedLineEdit* edit : Edits{_w.start, _w.stop, _w.center, _w.span, _w.cw_value})
        edit->setStep(FREQ_STEP);
    // Each restarts the sweep or sets the generator; the processing options
    // work on what was measured.
    gateOnLink({_w.start, _w.stop, _w.center, _w.span, _w.points, _w.band, _w.cw_value, _w.cw_enabled});
    // Clearing and filling move the current item. Unblocked on a connected combo, each move would
    // pass for a new point count and restart the scan.
    const QSignalBlocker blocker(_w.points);
    _w.points->clear();
    // Ten entries, 100 to 1000. The visible text is what counts later: the slot parses it, and
    // refreshPage looks the count up by it.
    for (int n = 100; n <= 1000; n += 100)
        _w.points->addItem(QIcon(), QString::number(n), n);
}

// Text fields report on returnPressed, which setting a text from code does not emit, so refreshing
// them starts no new edit. The other widgets also signal changes made by code and therefore need
// blockers wherever they are filled.
bool APgVnaScan::loadUIConnections()
{
    qDebug().noquote() << tag() << ">> " + QString::fromLatin1(metaObject()->className()) + "::loadUIConnections..";
    if (!_ui)
        return APgController::loadUIConnections();
    for (EParseScanRangeOptions option : {START, STOP, CENTER, SPAN}) {
        QLineEdit* edit = rangeEdit(option);
        // The lambda adds the option the signal does not carry, so one slot serves all four
        // fields. The text is read when Return is pressed, not when the connection is made.
        connect(edit, &QLineEdit::returnPressed, this,
                [this, edit, option] { slotParseScanRangeOptions(edit->text(), option); });
    }
    connect(_w.points, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { slotParseScanRangeOptions(text, POINTS); });
    connect(_w.band, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &APgVnaScan::slotCombBandwidthChanged);
    connect(_w.el_delay_value, &QLineEdit::returnPressed, this, &APgVnaScan::slotUiChangedElDelayValue);
    connect(_w.el_delay_enabled, &QCheckBox::stateChanged, this, &APgVnaScan::slotUiChangedApplyElDelay);
    connect(_w.cw_value, &QLineEdit::returnPressed, this, &APgVnaScan::slotUiChangedCWModeValue);
    connect(_w.cw_enabled, &QCheckBox::stateChanged, this, &APgVnaScan::slotUiChangedUseCWMode);
    connect(_w.time_avg_value, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &APgVnaScan::slotUiChangedTimeAvgWindowSize);
    connect(_w.time_avg_enabled, &QCheckBox::stateChanged, this, &APgVnaScan::slotUiChangedApplyTimeAvg);
    connect(_w.ref_resist_value, &QLineEdit::returnPressed, this, &APgVnaScan::slotUiChangedRefResistValue);
    connect(_w.ref_resist_enabled, &QCheckBox::stateChanged, this, &APgVnaScan::slotUiChangedApplyRefResist);
    return APgController::loadUIConnections();
}

// Mirrors loadUIConnections: a connection added there needs its counterpart here, or a second load
// would make the slot run twice for one edit.
bool APgVnaScan::unloadUIConnections()
{
    qDebug().noquote() << tag() << ">> " + QString::fromLatin1(metaObject()->className()) + "::unloadUIConnections..";
    if (!_ui)
        return APgController::unloadUIConnections();
    // The functors have this page as their context.
    for (EParseScanRangeOptions option : {START, STOP, CENTER, SPAN})
        disconnect(rangeEdit(option), &QLineEdit::returnPressed, this, nullptr);
    disconnect(_w.points, &QComboBox::currentTextChanged, this, nullptr);
    disconnect(_w.band, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &APgVnaScan::slotCombBandwidthChanged);
    disconnect(_w.el_delay_value, &QLineEdit::returnPressed, this, &APgVnaScan::slotUiChangedElDelayValue);
    disconnect(_w.el_delay_enabled, &QCheckBox::stateChanged, this, &APgVnaScan::slotUiChangedApplyElDelay);
    disconnect(_w.cw_value, &QLineEdit::returnPressed, this, &APgVnaScan::slotUiChangedCWModeValue);
    disconnect(_w.cw_enabled, &QCheckBox::stateChanged, this, &APgVnaScan::slotUiChangedUseCWMode);
    disconnect(_w.time_avg_value, QOverload<int>::of(&QSpinBox::valueChanged), this,
               &APgVnaScan::slotUiChangedTimeAvgWindowSize);
    disconnect(_w.time_avg_enabled, &QCheckBox::stateChanged, this, &APgVnaScan::slotUiChangedApplyTimeAvg);
    disconnect(_w.ref_resist_value, &QLineEdit::returnPressed, this, &APgVnaScan::slotUiChangedRefResistValue);
    disconnect(_w.ref_resist_enabled, &QCheckBox::stateChanged, this, &APgVnaScan::slotUiChangedApplyRefResist);
    return APgController::unloadUIConnections();
}

// Makes the validators and the status-bar indicators. The sweep validators start with the empty
// range 0 to 0 and get their real limits from the slotRangeUpdated call at the end.
void APgVnaScan::loadResources()
{
    qDebug().noquote() << tag() << ">> " + QString::fromLatin1(metaObject()->className()) + "::loadResources..";
    if (!_ui)
        return;
    using Ui::Components::ZDoubleValidator;
    _start_validator = new ZDoubleValidator(0, 0, FREQ_DECIMALS, _w.start);
    _stop_validator = new ZDoubleValidator(0, 0, FREQ_DECIMALS, _w.stop);
    _center_validator = new ZDoubleValidator(0, 0, FREQ_DECIMALS, _w.center);
    _span_validator = new ZDoubleValidator(0, 0, FREQ_DECIMALS, _w.span);
    // Whole numbers of either sign. The setter takes picoseconds, so the field covers just under
    // 10 ns in both directions.
    _el_delay_validator = new QIntValidator(-9999, 9999, _w.el_delay_value);
    // Until the device reports its range a typed CW value stays as typed
    // (the data scan pulls it into the range when the range comes).
    _cw_validator = new ZDoubleValidator(0, 0, FREQ_DECIMALS, _w.cw_value);
    _cw_validator->setRange(0, std::numeric_limits<double>::max());
    // Whole ohms from 25 to 100, which also fits the quint16 the value is cast to later.
    _ref_resist_validator = new QIntValidator(25, 100, _w.ref_resist_value);
    _w.start->setValidator(_start_validator);
    _w.stop->setValidator(_stop_validator);
    _w.center->setValidator(_center_validator);
    _w.span->setValidator(_span_validator);
    _w.el_delay_value->setValidator(_el_delay_validator);
    _w.cw_value->setValidator(_cw_validator);
    _w.ref_resist_value->setValidator(_ref_resist_validator);

    _scan_params_indicator = createScanParamsIndicator();
    // After the calibration letters, whichever page loads first: they go in
    // at 0, this one at the end, and no index past the end is asked for.
    if (_scan_params_indicator)
        _ui->sb_main->addWidget(_scan_params_indicator, 0);
    _process_indicator = createProcessIndicator();
    // The room the sweep settings leave goes to the progress bar first.
    if (_process_indicator)
        _ui->sb_main->addPermanentWidget(_process_indicator, 1);
    // Has to come last: it writes the limits into the validators made above and then fills the
    // page. Without a scan range it returns early and the sweep validators stay at 0 to 0.
    slotRangeUpdated();
}

// Undoes loadResources and leaves the pointers null, so a repeated call deletes nothing twice and
// loadResources can run again.
void APgVnaScan::unloadResources()
{
    qDebug().noquote() << tag() << ">> " + QString::fromLatin1(metaObject()->className()) + "::unloadResources..";
    if (!_ui)
        return;
    using Edits = std::initializer_list<QLineEdit*>;
    // The fields let go of their validators before these are deleted, so that no field is left
    // checking input against a dead object.
    for (QLineEdit* edit :
         Edits{_w.start, _w.stop, _w.center, _w.span, _w.el_delay_value, _w.cw_value, _w.ref_resist_value})
        edit->setValidator(nullptr);
    delete _start_validator;
    delete _stop_validator;
    delete _center_validator;
    delete _span_validator;
    delete _el_delay_validator;
    delete _cw_validator;
    delete _ref_resist_validator;
    // slotRangeUpdated and applyFrequencyLimits test these pointers. A range or device signal that
    // arrives after the unload then skips the validators instead of writing to freed memory.
    _start_validator = _stop_validator = _center_validator = _span_validator = _cw_validator = nullptr;
    _el_delay_validator = _ref_resist_validator = nullptr;
    // removeWidget only takes the indicator out of the status bar and hides it; the object lives
    // on until the delete below.
    if (_scan_params_indicator)
        _ui->sb_main->removeWidget(_scan_params_indicator);
    if (_process_indicator)
        _ui->sb_main->removeWidget(_process_indicator);
    delete _scan_params_indicator;
    delete _process_indicator;
    _scan_params_indicator = nullptr;
    _process_indicator = nullptr;
}

// Shows the services' present values and changes none of them. It is also how a rejected or
// dropped edit is taken back on screen.
void APgVnaScan::refreshPage()
{
    const ZData::Abstract::ARangeSliced* scan_range = scanRange();
    if (!Z_ASSERT_PTR(scan_range) || !_ui)
        return;
    _w.start->setValue(scan_range->getStart().mhz(), FREQ_DECIMALS);
    _w.stop->setValue(scan_range->getStop().mhz(), FREQ_DECIMALS);
    _w.center->setValue(scan_range->getCenter().mhz(), FREQ_DECIMALS);
    _w.span->setValue(scan_range->getSpan().mhz(), FREQ_DECIMALS);
    {
        // Without the blocker a changed text would reach slotParseScanRangeOptions as a new count
        // and restart the scan. In a combo that is not editable, a count missing from the list
        // leaves the selection as it was.
        const QSignalBlocker blocker(_w.points);
        _w.points->setCurrentText(QString::number(scan_range->getPoints()));
    }
    // A negative index means there is no bandwidth to show; the combo then keeps its selection.
    if (bandwidthIdx() >= 0) {
        const QSignalBlocker blocker(_w.band);
        _w.band->setCurrentIndex(bandwidthIdx());
    }
    updateElDelayControls();
    updateCWModeControls();
    updateTimeAvgControls();
    updateRefResistControls();
}

void APgVnaScan::slotRetranslate()
{
    APgController::slotRetranslate();
    retranslateBandwidthItems();
}

// Bandwidth and scan range are the two device options this page depends on. The others are only
// logged.
void APgVnaScan::slotGotDeviceParams(ZData::EDeviceOptions option)
{
    switch (option) {
    case ZData::EDeviceOptions::BANDWIDTH: fillBandwidthItems(); break;
    case ZData::EDeviceOptions::SCAN_RANGE: applyFrequencyLimits(); break;
    default:
        qDebug().noquote() << tag() << ">> ignored option: " + ZCore::EnumPrinter<ZData::EDeviceOptions>::toString(option);
    }
}

// Passes the sweep limits on to the validators, then refills the fields. The limits go first, so
// the new values meet validators that already know the new range.
void APgVnaScan::slotRangeUpdated()
{
    const ZData::Abstract::ARangeSliced* scan_range = scanRange();
    if (!Z_ASSERT_PTR(scan_range))
        return;
    ZCore::TFrequency lo(0.0);
    ZCore::TFrequency hi(0.0);
    scan_range->getFrequencyLimits(lo, hi);
    // Start, stop and center share the same limits, converted to MHz: an upper limit of 3000000000
    // Hz becomes 3000. The null test covers the time before loadResources and after
    // unloadResources.
    for (Ui::Components::ZDoubleValidator* validator : {_start_validator, _stop_validator, _center_validator}) {
        if (validator)
            validator->setRange(lo.mhz(), hi.mhz());
    }
    ZCore::TFrequency span_lo(0.0);
    ZCore::TFrequency span_hi(0.0);
    scan_range->getSpanLimits(span_lo, span_hi);
    // The span field is bounded by the largest span only; its lower bound is a fixed 0.
    if (_span_validator)
        _span_validator->setRange(0, span_hi.mhz());
    refreshPage();
}

// Maps an option to its text field. POINTS gives null because it belongs to a combo, so callers
// that can get it must test the result.
Ui::Components::ClampedLineEdit* APgVnaScan::rangeEdit(EParseScanRangeOptions option) const
{
    switch (option) {
    case START: return _w.start;
    case STOP: return _w.stop;
    case CENTER: return _w.center;
    case SPAN: return _w.span;
    default: return nullptr;
    }
}

bool APgVnaScan::readMhz(const Ui::Components::ClampedLineEdit* edit, const QString& text, double& mhz)
{
    // A field left with the mouse submits its text unclamped, with the
    // separator the user typed ("1500,5"): read it as the validator does.
    if (edit)
        return edit->readDouble(text, mhz);
    bool ok = false;
    mhz = text.toDouble(&ok);
    return ok;
}

// Takes one sweep setting as text. A point count waits for restartScan, while a frequency goes
// into the range at once. Both ways end in refreshPage, since the range decides what is really in
// use.
void APgVnaScan::slotParseScanRangeOptions(const QString& source_text, EParseScanRangeOptions option)
{
    if (!Z_ASSERT_PTR(dataScan()))
        return;
    ZData::Abstract::ARangeSliced* scan_range = scanRange();
    if (!Z_ASSERT_PTR(scan_range))
        return;
    if (option == POINTS) {
        if (!_ui)
            return;
        // Locked while the change is pending, so the user cannot queue a second count. Both
        // callbacks below give the combo back.
        _w.points->setEnabled(false);
        // A text that is no number gives 0 here. The value is copied into the lambda, as
        // source_text may be gone by the time it runs.
        const quint32 points = source_text.toUInt();
        restartScan(
            [this, points] {
                // The services are asked for again because the action may run much later, when the
                // pointers checked at the top need no longer hold.
                if (ZData::Abstract::ARangeSliced* range = scanRange())
                    range->setPoints(points, true);
                if (ZData::Abstract::ASDataScan* ds = dataScan())
                    ds->resumeAfterChange();
                // CW mode, switched on while the count waited, locks it.
                _w.points->setEnabled(!isUseCWMode());
            },
            [this] {
                // Not applied: the combo shows the count in use again.
                _w.points->setEnabled(true);
                refreshPage();
            });
        // While the change waits, the combo goes back to the count still in use.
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
        // Indexed by the option, so the order must follow the enum: START 0, STOP 1, CENTER 2,
        // SPAN 3. POINTS, which is 4, has already returned above.
        const ZCore::TFrequency shown[] = {scan_range->getStart(), scan_range->getStop(), scan_range->getCenter(),
                                           scan_range->getSpan()};
        edit->setText(QString::number(shown[option].mhz(), 'f', FREQ_DECIMALS));
        refreshPage();
        return;
    }
    // Back to hertz: "1500,5" read as 1500.5 becomes 1500500000.
    const ZCore::TFrequency frequency(mhz * MHZ);
    switch (option) {
    case START: scan_range->setStart(frequency, true); break;
    case STOP: scan_range->setStop(frequency, true); break;
    case CENTER: scan_range->setCenter(frequency, true); break;
    case SPAN: scan_range->setSpan(frequency, true); break;
    default: break;
    }
    // The four values depend on each other: a new start alone also moves center and span. All
    // fields are therefore read again, not just the edited one.
    refreshPage();
}

// Follows a bandwidth change made elsewhere. The blocker keeps it from being sent back through
// slotCombBandwidthChanged, which would restart the scan.
void APgVnaScan::slotChangedBandwidthIndex(int new_index)
{
    if (!_ui)
        return;
    const QSignalBlocker blocker(_w.band);
    _w.band->setCurrentIndex(new_index);
}

// Works like the point count: the combo is locked, the index is set between two slices, and the
// combo returns unless CW mode has come on meanwhile. The index is the row, which matches the
// order of bandwidths().
void APgVnaScan::slotCombBandwidthChanged(int new_index)
{
    if (!Z_ASSERT_PTR(dataScan()) || !_ui)
        return;
    _w.band->setEnabled(false);
    restartScan(
        [this, new_index] {
            setBandwidthIdx(quint8(new_index));
            if (ZData::Abstract::ASDataScan* ds = dataScan())
                ds->resumeAfterChange();
            _w.band->setEnabled(!isUseCWMode());
        },
        [this] {
            _w.band->setEnabled(true);
            refreshPage();
        });
}

// Text that is no whole number, an empty field for instance, is passed on as 0.
void APgVnaScan::slotUiChangedElDelayValue()
{
    if (Z_ASSERT_PTR(dataScan()) && _ui)
        setElDelayValue(_w.el_delay_value->text().toInt());
}

void APgVnaScan::slotUiChangedApplyElDelay()
{
    if (!Z_ASSERT_PTR(dataScan()) || !_ui)
        return;
    setElDelayApplied(_w.el_delay_enabled->isChecked());
    // Read back from the service, so the box shows what was accepted and the value field is open
    // only while the delay is applied.
    updateElDelayControls();
}

// Unlike in the range fields, text that is no number stays in the field here, and the CW frequency
// in use is not touched.
void APgVnaScan::slotUiChangedCWModeValue()
{
    if (!Z_ASSERT_PTR(dataScan()) || !_ui)
        return;
    double mhz = 0.0;
    if (!readMhz(_w.cw_value, _w.cw_value->text(), mhz)) {
        qWarning().noquote() << tag() << ">> not a frequency: " + _w.cw_value->text();
        return;
    }
    setCWModeHz(mhz * MHZ);
}

void APgVnaScan::slotUiChangedUseCWMode()
{
    if (!Z_ASSERT_PTR(dataScan()) || !_ui)
        return;
    // Locked before the request is made: if the answer came within setUseCWMode, locking
    // afterwards would shut a switch that had just been given back.
    if (_behaviour.cw_switch_waits_for_device)
        _w.cw_enabled->setEnabled(false);
    setUseCWMode(_w.cw_enabled->isChecked());
}

// Answers the data scan's mode change. CW mode has no sweep, so the sweep fields and the
// electrical delay are locked for its duration.
void APgVnaScan::slotChangedUseCWMode(bool cw_mode_enabled)
{
    updateCWModeControls();
    if (!_ui || !dataScan())
        return;
    // CW off waits for nothing: a switch in called off on its way (the
    // link's end resets the mode) gives the box back, as its answer would.
    if (!cw_mode_enabled)
        enableCWSwitch();
    const bool b = !cw_mode_enabled;
    _w.start->setEnabled(b);
    _w.stop->setEnabled(b);
    _w.center->setEnabled(b);
    _w.span->setEnabled(b);
    _w.points->setEnabled(b);
    _w.band->setEnabled(b);
    _w.el_delay_enabled->setEnabled(b);
    // Needs both conditions: when CW mode ends with the delay not applied, the checkbox opens
    // again but its value field stays closed.
    _w.el_delay_value->setEnabled(isElDelayApplied() && b);
    if (_behaviour.cw_mode_locks_time_avg) {
        _w.time_avg_enabled->setEnabled(b);
        _w.time_avg_value->setEnabled(isTimeAvgEnabled() && b);
    }
}

void APgVnaScan::enableCWSwitch()
{
    if (_ui)
        _w.cw_enabled->setEnabled(true);
}

void APgVnaScan::slotUiChangedTimeAvgWindowSize()
{
    if (Z_ASSERT_PTR(dataScan()) && _ui)
        setTimeAvgWindowSize(quint16(_w.time_avg_value->value()));
}

void APgVnaScan::slotUiChangedApplyTimeAvg()
{
    if (!Z_ASSERT_PTR(dataScan()) || !_ui)
        return;
    setTimeAvgEnabled(_w.time_avg_enabled->isChecked());
    updateTimeAvgControls();
}

void APgVnaScan::slotUiChangedRefResistValue()
{
    if (Z_ASSERT_PTR(dataScan()) && _ui)
        setRefResistValue(quint16(_w.ref_resist_value->text().toUInt()));
}

void APgVnaScan::slotUiChangedApplyRefResist()
{
    if (!Z_ASSERT_PTR(dataScan()) || !_ui)
        return;
    setRefResistApplied(_w.ref_resist_enabled->isChecked());
    updateRefResistControls();
}

// Rebuilds the list from the device parameters. It is cleared before the check, so without
// parameters the combo ends up empty instead of showing old entries.
void APgVnaScan::fillBandwidthItems()
{
    if (!_ui)
        return;
    // clear() moves the index to -1, which slotCombBandwidthChanged would cast to quint8 255 and
    // send on as a bandwidth.
    const QSignalBlocker blocker(_w.band);
    _w.band->clear();
    if (!Z_ASSERT(hasDeviceParams()))
        return;
    const QVector<float> list = bandwidths();
    for (int i = 0; i < list.size(); ++i)
        _w.band->addItem(QIcon(), ZCore::UtilityModules::ZMath::toEngineeringText(double(list.at(i)), hertzText()), i);
    if (!list.isEmpty() && bandwidthIdx() >= 0)
        _w.band->setCurrentIndex(bandwidthIdx());
}

// Replaces only the texts, so rows and selection stay and no scan restarts. The loop stops at the
// shorter of list and combo, as the combo may not be filled yet.
void APgVnaScan::retranslateBandwidthItems()
{
    if (!Z_ASSERT(hasDeviceParams()) || !_ui)
        return;
    const QVector<float> list = bandwidths();
    for (int i = 0; i < list.size() && i < _w.band->count(); ++i)
        _w.band->setItemText(i, ZCore::UtilityModules::ZMath::toEngineeringText(double(list.at(i)), hertzText()));
}

// Narrows the CW field from "0 or more" to the device's range, and only once both ends are known.
// A minimum of 100000 Hz becomes 0.1 in the field.
void APgVnaScan::applyFrequencyLimits()
{
    if (!Z_ASSERT(hasDeviceParams()))
        return;
    const std::optional<quint64> min_hz = scanRangeMin();
    const std::optional<quint64> max_hz = scanRangeMax();
    if (!min_hz || !max_hz || !_cw_validator)
        return;
    _cw_validator->setRange(double(*min_hz) / MHZ, double(*max_hz) / MHZ);
    // The data scan has pulled its CW value into the range.
    updateCWModeControls();
}

void APgVnaScan::updateElDelayControls()
{
    if (!dataScan() || !_ui)
        return;
    _w.el_delay_value->setText(QString::number(getElDelayValue()));
    {
        const QSignalBlocker blocker(_w.el_delay_enabled);
        _w.el_delay_enabled->setChecked(isElDelayApplied());
    }
    _w.el_delay_value->setEnabled(isElDelayApplied());
}

void APgVnaScan::updateCWModeControls()
{
    if (!dataScan() || !_ui)
        return;
    // With no CW frequency in the data scan the field is left alone, so a value the user has typed
    // survives the refresh.
    if (const std::optional<double> hz = getCWModeHz())
        _w.cw_value->setValue(*hz / MHZ, FREQ_DECIMALS);
    {
        const QSignalBlocker blocker(_w.cw_enabled);
        _w.cw_enabled->setChecked(isUseCWMode());
    }
    _w.cw_value->setEnabled(isUseCWMode());
}

void APgVnaScan::updateTimeAvgControls()
{
    if (!dataScan() || !_ui)
        return;
    {
        // valueChanged also fires for values set by code; unblocked, the size just read would be
        // written straight back to the service.
        const QSignalBlocker blocker(_w.time_avg_value);
        _w.time_avg_value->setValue(getTimeAvgWindowSize());
    }
    {
        const QSignalBlocker blocker(_w.time_avg_enabled);
        _w.time_avg_enabled->setChecked(isTimeAvgEnabled());
    }
    _w.time_avg_value->setEnabled(isTimeAvgEnabled());
}

// Shows value and switch as the service holds them; the field can be edited only while the
// reference resistance is applied.
void APgVnaScan::updateRefResistControls()
{
    if (!dataScan() || !_ui)
        return;
    {
        const QSignalBlocker blocker(_w.ref_resist_value);
        _w.ref_resist_value->setText(QString::number(getRefResistValue()));
    }
    {
        const QSignalBlocker blocker(_w.ref_resist_enabled);
        _w.ref_resist_enabled->setChecked(isRefResistApplied());
    }
    _w.ref_resist_value->setEnabled(isRefResistApplied());
}

} // namespace Abstract
} // namespace Controller
