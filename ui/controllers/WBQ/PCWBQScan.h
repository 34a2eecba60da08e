#pragma once

#include "core/common/EDeviceOptions.h"
#include "core/services/WBQ/EWBQScanPP.h"
#include "ui/controllers/abstract/APgController.h"

#include <QtGlobal>

class QIntValidator;

namespace ZData {
namespace WBQ {
class SWBQCalibration;
class SWBQDataScan;
class SWBQDeviceParams;
} // namespace WBQ
} // namespace ZData

namespace Ui {
namespace Components {
class ClampedLineEdit;
class ZDoubleValidator;
namespace WBQ {
class WBQProcessIndicator;
class WBQScanParamsIndicator;
} // namespace WBQ
} // namespace Components
} // namespace Ui

namespace Controller {
namespace WBQ {

// The WBQ scan page: sweep range, points, bandwidth and the data scan's
// processing options. Holds no values: every change goes straight into
// the services and every value shown is read back from them. Point count
// and bandwidth change only between two slices.
class PCWBQScan : public Controller::Abstract::APgController {
    Q_OBJECT
public:
    // Which field a text of slotParseScanRangeOptions belongs to.
    enum EParseScanRangeOptions : quint8 {
        START = 0,
        STOP = 1,
        CENTER = 2,
        SPAN = 3,
        POINTS = 4,
    };

    PCWBQScan(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCWBQScan() override;

    void initDependencies() override;
    void initPage() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;
    void refreshPage() override;

public slots:
    void slotRetranslate() override;
    void slotGotDeviceParams(ZData::EDeviceOptions option);
    void slotRangeUpdated();
    void slotParseScanRangeOptions(const QString& source_text, EParseScanRangeOptions option);
    void slotChangedBandwidthIndex(int new_index);
    void slotCombBandwidthChanged(int new_index);
    void slotScanChangedPostProcess(ZData::WBQ::EWBQScanPP changing_pp);
    void slotUiChangedElDelayValue();
    void slotUiChangedApplyElDelay();
    void slotUiChangedCWModeValue();
    void slotUiChangedUseCWMode();
    void slotChangedUseCWMode(bool cw_mode_enabled);
    void slotCWModeEnabledSent();
    void slotUiChangedTimeAvgWindowSize();
    void slotUiChangedApplyTimeAvg();
    void slotUiChangedRefResistValue();
    void slotUiChangedApplyRefResist();

private:
    void fillBandwidthItems();
    void retranslateBandwidthItems();
    void applyFrequencyLimits();
    void updateElDelayControls();
    void updateCWModeControls();
    void updateTimeAvgControls();
    void updateRefResistControls();
    // The text as the field's validator reads it, in MHz; false when it is
    // no number.
    static bool readMhz(const Ui::Components::ClampedLineEdit* edit, const QString& text, double& mhz);
    Ui::Components::ClampedLineEdit* rangeEdit(EParseScanRangeOptions option) const;

    ZData::WBQ::SWBQCalibration* _wbq_calib = nullptr;
    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZData::WBQ::SWBQDeviceParams* _wbq_dp = nullptr;
    Ui::Components::ZDoubleValidator* _start_validator = nullptr;
    Ui::Components::ZDoubleValidator* _stop_validator = nullptr;
    Ui::Components::ZDoubleValidator* _center_validator = nullptr;
    Ui::Components::ZDoubleValidator* _span_validator = nullptr;
    QIntValidator* _el_delay_validator = nullptr;
    Ui::Components::ZDoubleValidator* _cw_validator = nullptr;
    QIntValidator* _ref_resist_validator = nullptr;
    Ui::Components::WBQ::WBQScanParamsIndicator* _scan_params_indicator = nullptr;
    Ui::Components::WBQ::WBQProcessIndicator* _process_indicator = nullptr;
};

} // namespace WBQ
} // namespace Controller
