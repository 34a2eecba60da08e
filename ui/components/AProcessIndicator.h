#pragma once

#include <QFont>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace ZData::Abstract {
class ASCalibration;
class ASDataScan;
} // namespace ZData::Abstract

namespace Ui::Components {

// Status-bar widget of what a network analyzer does (idle, scanning,
// calibrating, reading or writing a calibration, CW generator) with the
// progress of the current sweep, or that the HTTP bridge was lost or the
// instrument stopped answering. Driven
// only by the services' and the link's signals: this base hears the
// calibration start and end, the pause and the link; a family connects its
// data scan's progress and CW mode and its calibration transfer.
class AProcessIndicator : public QWidget {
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

    ~AProcessIndicator() override;

    qint16 state() const { return _state; }
    QSize sizeHint() const override;
    const QLabel* statusLabel() const { return _status_label; }
    const QProgressBar* progressBar() const { return _progress_bar; }

protected:
    AProcessIndicator(ZData::Abstract::ASCalibration* calibration, ZData::Abstract::ASDataScan* data_scan,
                      QWidget* parent);

protected slots:
    void slotLangLoaded();
    void slotStartedCalibration();
    void slotFinishedCalibration();
    void slotInitRequestCalibData();
    void slotInitSendCalibData();
    void slotFinishedSendCalibData();
    void slotUserScanPause(bool is_paused);
    void slotReportScanProgress(quint16 job_percent);
    void slotChangedUseCWMode(bool cw_mode_enabled);
    void slotSerialPortDisconnected();
    void slotLinkLost();

private:
    static constexpr int FULL_WIDTH = 415;
    static constexpr int BAR_WIDTH = 150;
    static constexpr int MIN_BAR_WIDTH = 8;

    void buildWidgets();
    void initConnections(ZData::Abstract::ASCalibration* calibration, ZData::Abstract::ASDataScan* data_scan);
    void setState(qint16 state);
    void updateStateText();

    QFont _label_font;
    QFont _bar_font;
    QLabel* _status_label = nullptr;
    QProgressBar* _progress_bar = nullptr;
    qint16 _state = STATE_NONE;
};

} // namespace Ui::Components
