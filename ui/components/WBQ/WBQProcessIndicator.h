#pragma once

#include <QFont>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace ZData::WBQ {
class SWBQCalibration;
class SWBQDataScan;
} // namespace ZData::WBQ

namespace Ui::Components::WBQ {

// Status-bar widget of what the network analyzer does (idle, scanning,
// calibrating, reading a calibration, CW generator) with the progress of
// the current sweep, or that the HTTP bridge was lost. Driven only by the
// services' and the link's signals.
class WBQProcessIndicator : public QWidget {
    Q_OBJECT
public:
    enum EState : qint16 {
        STATE_NONE = -1,
        STATE_IDLE = 0,
        STATE_SCAN = 1,
        STATE_CALIB = 2,
        STATE_REQUEST_CALIB = 3,
        STATE_SEND_CALIB = 4,
        STATE_GENERATOR = 5,
        STATE_LINK_LOST = 6,
    };

    WBQProcessIndicator(ZData::WBQ::SWBQCalibration* calibration, ZData::WBQ::SWBQDataScan* data_scan,
                        QWidget* parent);
    ~WBQProcessIndicator() override;

    qint16 state() const { return _state; }
    const QLabel* statusLabel() const { return _status_label; }
    const QProgressBar* progressBar() const { return _progress_bar; }

private slots:
    void slotLangLoaded();
    void slotStartedCalibration();
    void slotFinishedCalibration();
    void slotInitRequestCalibData();
    void slotUserScanPause(bool is_paused);
    void slotReportScanProgress(quint16 job_percent);
    void slotChangedUseCWMode(bool cw_mode_enabled);
    void slotSerialPortDisconnected();
    void slotLinkLost();

private:
    void buildWidgets();
    void initConnections();
    void setState(qint16 state);
    void updateStateText();

    ZData::WBQ::SWBQCalibration* const _wbq_calib;
    ZData::WBQ::SWBQDataScan* const _wbq_ds;
    QFont _label_font;
    QFont _bar_font;
    QLabel* _status_label = nullptr;
    QProgressBar* _progress_bar = nullptr;
    qint16 _state = STATE_NONE;
};

} // namespace Ui::Components::WBQ
