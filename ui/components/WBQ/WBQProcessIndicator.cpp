#include "WBQProcessIndicator.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/UI.h"
#include "core/managers/MConnection.h"
#include "core/managers/MLocalization.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/cal/WBQCalibTransfer.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSpacerItem>
#include <algorithm>

namespace Ui::Components::WBQ {

namespace {

const char* stateTextId(qint16 state)
{
    switch (state) {
    case WBQProcessIndicator::STATE_IDLE:
        return "ql_pscan_process_indicator_idle";
    case WBQProcessIndicator::STATE_SCAN:
        return "ql_pscan_process_indicator_scan";
    case WBQProcessIndicator::STATE_CALIB:
        return "ql_pscan_process_indicator_calib";
    case WBQProcessIndicator::STATE_REQUEST_CALIB:
        return "ql_pscan_process_indicator_request_calib";
    case WBQProcessIndicator::STATE_SEND_CALIB:
        return "ql_pscan_process_indicator_send_calib";
    case WBQProcessIndicator::STATE_GENERATOR:
        return "ql_pscan_process_indicator_generator";
    case WBQProcessIndicator::STATE_LINK_LOST:
        return "devcon_status_lost";
    default:
        return nullptr;
    }
}

} // namespace

WBQProcessIndicator::WBQProcessIndicator(ZData::WBQ::SWBQCalibration* calibration,
                                         ZData::WBQ::SWBQDataScan* data_scan, QWidget* parent)
    : QWidget(parent)
    , _wbq_calib(calibration)
    , _wbq_ds(data_scan)
    , _label_font(font())
    , _bar_font(font())
{
    Z_ASSERT_PTR(_wbq_calib);
    Z_ASSERT_PTR(_wbq_ds);
    _label_font.setPointSize(14);
    _bar_font.setPointSize(13);
    buildWidgets();
    initConnections();
    setState(STATE_IDLE);
    _progress_bar->reset();
}

WBQProcessIndicator::~WBQProcessIndicator()
{
    delete _status_label;
    delete _progress_bar;
}

void WBQProcessIndicator::buildWidgets()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 5, 0);
    layout->setSpacing(10);

    _progress_bar = new QProgressBar();
    _progress_bar->setFont(_bar_font);
    _progress_bar->setMinimum(0);
    _progress_bar->setMaximum(100);
    _progress_bar->setAlignment(Qt::AlignCenter);
    _progress_bar->setTextVisible(false);
    _progress_bar->setFixedWidth(150);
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

    layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    setFixedWidth(415);
}

void WBQProcessIndicator::initConnections()
{
    using ZData::WBQ::SWBQCalibration;
    using ZData::WBQ::SWBQDataScan;
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &WBQProcessIndicator::slotLangLoaded);
    if (_wbq_calib) {
        connect(_wbq_calib, &SWBQCalibration::signalStartedCalibration, this,
                &WBQProcessIndicator::slotStartedCalibration);
        connect(_wbq_calib, &SWBQCalibration::signalFinishedCalibration, this,
                &WBQProcessIndicator::slotFinishedCalibration);
        if (ZData::WBQ::CAL::WBQCalibTransfer* transfer = _wbq_calib->getCalibTransfer()) {
            connect(transfer, &ZData::WBQ::CAL::WBQCalibTransfer::signalInitRequestCalibData, this,
                    &WBQProcessIndicator::slotInitRequestCalibData);
        }
    }
    if (_wbq_ds) {
        connect(_wbq_ds, &SWBQDataScan::signalUserScanPause, this, &WBQProcessIndicator::slotUserScanPause);
        connect(_wbq_ds, &SWBQDataScan::signalReportScanProgress, this, &WBQProcessIndicator::slotReportScanProgress);
        connect(_wbq_ds, &SWBQDataScan::signalChangedUseCWMode, this, &WBQProcessIndicator::slotChangedUseCWMode);
    }
    connect(ZData::DM::SerialPort::instance(), &ZData::DM::SerialPort::signalClosed, this,
            &WBQProcessIndicator::slotSerialPortDisconnected);
    connect(ZData::MConnection::instance(), &ZData::MConnection::signalReconnecting, this,
            &WBQProcessIndicator::slotSerialPortDisconnected);
    // The bridge ends a connection as the serial port does; a loss comes
    // after the close and stays shown until the next state change.
    ZData::DM::TcpLink* tcp = ZData::DM::TcpLink::instance();
    connect(tcp, &ZData::DM::TcpLink::signalClosed, this, &WBQProcessIndicator::slotSerialPortDisconnected);
    connect(tcp, &ZData::DM::TcpLink::signalLost, this, &WBQProcessIndicator::slotLinkLost);
}

void WBQProcessIndicator::setState(qint16 state)
{
    _state = state;
    updateStateText();
}

void WBQProcessIndicator::updateStateText()
{
    const char* id = stateTextId(_state);
    _status_label->setText(id ? qtTrId(id) : QString());
}

void WBQProcessIndicator::slotLangLoaded()
{
    updateStateText();
}

void WBQProcessIndicator::slotStartedCalibration()
{
    // A calibration transfer in progress keeps its text.
    if (_state == STATE_REQUEST_CALIB || _state == STATE_SEND_CALIB)
        return;
    setState(STATE_CALIB);
    _progress_bar->reset();
}

void WBQProcessIndicator::slotFinishedCalibration()
{
    setState(STATE_SCAN);
    _progress_bar->reset();
}

void WBQProcessIndicator::slotInitRequestCalibData()
{
    setState(STATE_REQUEST_CALIB);
    _progress_bar->reset();
}

void WBQProcessIndicator::slotUserScanPause(bool is_paused)
{
    setState(is_paused ? STATE_IDLE : STATE_SCAN);
}

void WBQProcessIndicator::slotReportScanProgress(quint16 job_percent)
{
    _progress_bar->setValue(std::min<quint16>(job_percent, quint16(_progress_bar->maximum())));
}

void WBQProcessIndicator::slotChangedUseCWMode(bool cw_mode_enabled)
{
    setState(cw_mode_enabled ? STATE_GENERATOR : STATE_SCAN);
    ZCore::UtilityModules::UI::setTextColor(_status_label, cw_mode_enabled ? QColor(Qt::red) : QColor(Qt::white));
}

void WBQProcessIndicator::slotSerialPortDisconnected()
{
    setState(STATE_IDLE);
}

void WBQProcessIndicator::slotLinkLost()
{
    setState(STATE_LINK_LOST);
}

} // namespace Ui::Components::WBQ
