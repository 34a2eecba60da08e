#pragma once

#include "core/common/EDeviceOptions.h"
#include "core/services/khm/EKHMThroughDrop.h"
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
// generator is switched off. A dropped reference or an abandoned capture
// gives the buttons back, and a note under them says why.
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

    // The colour of "Through" without a reference: the theme's.
    QColor normalButtonColor() const;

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
    // The output and target as the generator holds them after it was set.
    void slotGeneratorOutputSet();
    void slotDoThroughCalib();
    void slotRemoveThroughCalib();
    void slotFinishedCalibration();
    void slotDroppedCalibration(ZData::KHM::EKHMThroughDrop reason, bool capture_abandoned);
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
    // Colour and enabled state of both buttons; a press waiting for the
    // end of an iteration or a capture under way holds both.
    void showThroughState(bool calibrated, bool capturing);
    // The note on the last drop, in the current language; empty when none.
    void showDropNote();
    void clearDropNote();

    ZData::KHM::SKHMCalibration* _khm_calib = nullptr;
    ZData::KHM::SKHMDataScan* _khm_ds = nullptr;
    ZData::KHM::SKHMDeviceParams* _khm_dp = nullptr;
    Ui::Components::ZDoubleValidator* _target_freq_validator = nullptr;
    // A press of either button waits for the end of the iteration.
    bool _through_pending = false;
    // The last drop the note tells of.
    bool _has_drop_note = false;
    ZData::KHM::EKHMThroughDrop _drop_reason = ZData::KHM::EKHMThroughDrop::RANGE_CHANGED;
    bool _drop_abandoned_capture = false;
};

} // namespace KHM
} // namespace Controller
