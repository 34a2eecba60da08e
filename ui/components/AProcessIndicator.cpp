/*
 * Shows what the instrument is doing as a translated state text beside a progress bar. Signals
 * from calibration, scanning, the links and the device reach small slots, which pass a state to
 * setState; that stores it and refreshes the label. The newest state replaces the one before,
 * except that a calibration start does not displace a running calibration transfer. The bar is
 * driven separately, by progress reports and resets, so a state change alone leaves its fill as it
 * was.
 */
#include "AProcessIndicator.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/UI.h"
#include "core/managers/MConnection.h"
#include "core/managers/MDevice.h"
#include "core/managers/MLocalization.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/services/abstract/ASCalibration.h"
#include "core/services/abstract/ASDataScan.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

namespace Ui::Components {

namespace {

// Returns a translation id rather than finished text, so the same state can be looked up again
// after a language change. An unknown state gives nullptr, which updateStateText turns into an
// empty label.
const char* stateTextId(qint16 state)
{
    switch (state) {
    case AProcessIndicator::STATE_IDLE:
        return "ql_pscan_process_indicator_idle";
    case AProcessIndicator::STATE_SCAN:
        return "ql_pscan_process_indicator_scan";
    case AProcessIndicator::STATE_CALIB:
        return "ql_pscan_process_indicator_calib";
    case AProcessIndicator::STATE_REQUEST_CALIB:
        return "ql_pscan_process_indicator_request_calib";
    case AProcessIndicator::STATE_SEND_CALIB:
        return "ql_pscan_process_indicator_send_calib";
    case AProcessIndicator::STATE_GENERATOR:
        return "ql_pscan_process_indicator_generator";
    case AProcessIndicator::STATE_LINK_LOST:
        return "devcon_status_lost";
    default:
        return nullptr;
    }
}

} // namespace

// The order matters: the fonts are sized before buildWidgets applies them, and the label and bar
// must exist before setState and reset use them. Either service pointer may be null; its signals
// are then not connected.
AProcessIndicator::AProcessIndicator(ZData::Abstract::ASCalibration* calibration,
                                     ZData::Abstract::ASDataScan* data_scan, QWidget* parent)
    : QWidget(parent)
    , _label_font(font())
    , _bar_font(font())
{
    _label_font.setPointSize(14);
    _bar_font.setPointSize(13);
    buildWidgets();
    initConnections(calibration, data_scan);
    setState(STATE_IDLE);
    _progress_bar->reset();
}

AProcessIndicator::~AProcessIndicator()
{
    // Both widgets became children of this one through the layout; deleting them here detaches
    // them, so the base destructor does not meet them again.
    delete _status_label;
    delete _progress_bar;
}

void AProcessIndicator::buildWidgets()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 5, 0);
    layout->setSpacing(10);

    _progress_bar = new QProgressBar();
    _progress_bar->setFont(_bar_font);
    // A range of 0 to 100 lets slotReportScanProgress use a percentage directly as the bar value.
    _progress_bar->setMinimum(0);
    _progress_bar->setMaximum(100);
    _progress_bar->setAlignment(Qt::AlignCenter);
    _progress_bar->setTextVisible(false);
    // Full width where the status bar has room; on a small screen the bar
    // gives way before the state text is cut.
    _progress_bar->setMinimumWidth(MIN_BAR_WIDTH);
    _progress_bar->setMaximumWidth(BAR_WIDTH);
    _progress_bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The bar shows no text, yet its font still counts, because the height is taken from it.
    _progress_bar->setFixedHeight(QFontMetrics(_bar_font).height());
    _progress_bar->setStyleSheet(QStringLiteral(
        "QProgressBar {color: #ffffff; background-color: #ffffff; border-radius: 2px;} "
        "QProgressBar::chunk {background-color: #00a600; border-radius: 2px;}"));
    layout->addWidget(_progress_bar);

    _status_label = new QLabel();
    _status_label->setFont(_label_font);
    _status_label->setContentsMargins(0, 0, 0, 2);
    ZCore::UtilityModules::UI::setTextColorStyle(_status_label, Qt::white);
    layout->addWidget(_status_label);

    // Up to 415 wide where the status bar has room; on a narrow window it
    // gives up its empty end before the state text is cut at the window's edge.
    setMaximumWidth(FULL_WIDTH);
}

// The layout works out the minimum from its parts: for a state text 100 wide it is MIN_BAR_WIDTH +
// 10 spacing + 100 + 5 right margin. A longer state text therefore raises the hint by itself.
QSize AProcessIndicator::sizeHint() const
{
    // The state and the narrowest bar: the bar widens only in room the
    // sweep settings beside it leave free.
    return minimumSizeHint();
}

// Meant to run once, from the constructor: a second run would connect the same signals again and
// call each slot twice.
void AProcessIndicator::initConnections(ZData::Abstract::ASCalibration* calibration,
                                        ZData::Abstract::ASDataScan* data_scan)
{
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &AProcessIndicator::slotLangLoaded);
    if (calibration) {
        connect(calibration, &ZData::Abstract::ASCalibration::signalStartedCalibration, this,
                &AProcessIndicator::slotStartedCalibration);
        connect(calibration, &ZData::Abstract::ASCalibration::signalFinishedCalibration, this,
                &AProcessIndicator::slotFinishedCalibration);
    }
    if (data_scan)
        connect(data_scan, &ZData::Abstract::ASDataScan::signalUserScanPause, this,
                &AProcessIndicator::slotUserScanPause);
    connect(ZData::DM::SerialPort::instance(), &ZData::DM::SerialPort::signalClosed, this,
            &AProcessIndicator::slotSerialPortDisconnected);
    // A reconnect attempt shows as idle, just like a closed port.
    connect(ZData::MConnection::instance(), &ZData::MConnection::signalReconnecting, this,
            &AProcessIndicator::slotSerialPortDisconnected);
    // The bridge ends a connection as the serial port does; a loss comes
    // after the close and stays shown until the next state change.
    ZData::DM::TcpLink* tcp = ZData::DM::TcpLink::instance();
    connect(tcp, &ZData::DM::TcpLink::signalClosed, this, &AProcessIndicator::slotSerialPortDisconnected);
    connect(tcp, &ZData::DM::TcpLink::signalLost, this, &AProcessIndicator::slotLinkLost);
    // A hung instrument is given up on with a plain close.
    connect(ZData::MDevice::instance(), &ZData::MDevice::signalDeviceStoppedAnswering, this,
            &AProcessIndicator::slotLinkLost);
}

// The slots change state through here, so the stored state and the label cannot drift apart.
// Neither the bar nor the text colour is touched; a slot that needs those changed does it itself.
void AProcessIndicator::setState(qint16 state)
{
    _state = state;
    updateStateText();
}

void AProcessIndicator::updateStateText()
{
    const char* id = stateTextId(_state);
    // qtTrId is called afresh each time, so the label follows the translation loaded at that
    // moment.
    _status_label->setText(id ? qtTrId(id) : QString());
}

void AProcessIndicator::slotLangLoaded()
{
    updateStateText();
}

// If the start signal arrives in STATE_SEND_CALIB, for example, the early return keeps both the
// sending text and the bar's current fill.
void AProcessIndicator::slotStartedCalibration()
{
    // A calibration transfer in progress keeps its text.
    if (_state == STATE_REQUEST_CALIB || _state == STATE_SEND_CALIB)
        return;
    setState(STATE_CALIB);
    _progress_bar->reset();
}

// Has no guard like the one in slotStartedCalibration: whatever the state was, it becomes scanning
// and the bar empties.
void AProcessIndicator::slotFinishedCalibration()
{
    setState(STATE_SCAN);
    _progress_bar->reset();
}

void AProcessIndicator::slotInitRequestCalibData()
{
    setState(STATE_REQUEST_CALIB);
    _progress_bar->reset();
}

// Once this state is set, a calibration start no longer changes the text, until another slot sets
// a different state.
void AProcessIndicator::slotInitSendCalibData()
{
    setState(STATE_SEND_CALIB);
    _progress_bar->reset();
}

// Leaves the bar's fill alone, unlike slotFinishedCalibration.
void AProcessIndicator::slotFinishedSendCalibData()
{
    setState(STATE_SCAN);
}

void AProcessIndicator::slotUserScanPause(bool is_paused)
{
    setState(is_paused ? STATE_IDLE : STATE_SCAN);
}

void AProcessIndicator::slotReportScanProgress(quint16 job_percent)
{
    // QProgressBar ignores a value outside its range, so without the cap a report of 130 would
    // leave the old fill standing; with it the bar shows 100. The cast gives std::min two
    // arguments of one type, and the maximum of 100 fits in it.
    _progress_bar->setValue(std::min<quint16>(job_percent, quint16(_progress_bar->maximum())));
}

void AProcessIndicator::slotChangedUseCWMode(bool cw_mode_enabled)
{
    setState(cw_mode_enabled ? STATE_GENERATOR : STATE_SCAN);
    // Red marks the generator mode. White has to be put back here on leaving it, since setState
    // does not reset the colour.
    ZCore::UtilityModules::UI::setTextColor(_status_label, cw_mode_enabled ? QColor(Qt::red) : QColor(Qt::white));
}

// Also serves the TCP link's close and the reconnect signal, not only the serial port.
void AProcessIndicator::slotSerialPortDisconnected()
{
    setState(STATE_IDLE);
}

// Shared by a lost TCP link and a device that stopped answering. The later signal wins: a close
// followed by a loss ends on the lost text, while a close arriving afterwards would return it to
// idle.
void AProcessIndicator::slotLinkLost()
{
    setState(STATE_LINK_LOST);
}

} // namespace Ui::Components
