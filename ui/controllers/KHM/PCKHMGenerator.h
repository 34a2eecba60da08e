#pragma once

#include "core/common/EDeviceOptions.h"
#include "ui/controllers/abstract/APgController.h"

#include <QColor>

namespace ZData {
namespace KHM {
class SKHMCalibration;
class SKHMDataScan;
class SKHMDeviceParams;
namespace DS {
class KHMScanGenerator;
}
} // namespace KHM
} // namespace ZData

namespace Ui {
namespace Components {
class ZDoubleValidator;
}
} // namespace Ui

namespace Controller {
namespace KHM {

// The KHM tracking-generator page: mode, RF output and point frequency of
// the generator, and in S21 the through reference (measure, remove). The
// page keeps no values: it shows what the generator and the calibration
// service hold. A device without RF outputs hides the page and the
// generator is switched off.
class PCKHMGenerator : public Controller::Abstract::APgController {
    Q_OBJECT
public:
    PCKHMGenerator(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCKHMGenerator() override;

    void initDependencies() override;
    void initPage() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;
    void refreshPage() override;

    // The colour of "Through" without a reference.
    QColor normalButtonColor() const { return _button_color; }

public slots:
    void slotRetranslate() override;
    void slotGotDeviceParams(ZData::EDeviceOptions option);
    void slotFinishedParsingDeviceParams();
    void slotPostDeviceStartup();
    void slotAllowedRFOIndexesChanged();
    void slotUiModeChanged(int new_index);
    void slotChangedMode();
    void slotUiRFOIndexChanged(int new_index);
    void slotChangedRFOIndex();
    void slotDoThroughCalib();
    void slotRemoveThroughCalib();
    void slotFinishedCalibration();
    void slotUiTargetFreqChanged();
    void slotChangedTargetFreq();
    void slotChangedFreqMinMax();
    // The link closed: the reference went with it.
    void slotLinkClosed();

private:
    ZData::KHM::DS::KHMScanGenerator* generator() const;
    void fillRFOutputs();
    QString rfOutputText(int i) const;
    void updateThroughCalibIndicator();
    // No reference, whatever the calibration service has seen so far.
    void showThroughGone();

    ZData::KHM::SKHMCalibration* _khm_calib = nullptr;
    ZData::KHM::SKHMDataScan* _khm_ds = nullptr;
    ZData::KHM::SKHMDeviceParams* _khm_dp = nullptr;
    Ui::Components::ZDoubleValidator* _target_freq_validator = nullptr;
    QColor _button_color;
};

} // namespace KHM
} // namespace Controller
