#pragma once

#include "core/common/EDeviceOptions.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "ui/controllers/abstract/APgController.h"

#include <QColor>
#include <QString>
#include <QtGlobal>

class QButtonGroup;
class QFileDialog;
class QSpacerItem;

namespace ZData {
namespace WBQ {
class SWBQCalibration;
class SWBQDataScan;
class SWBQDeviceParams;
namespace CAL {
class WBQCalibAdjust;
class WBQCalibTransfer;
} // namespace CAL
} // namespace WBQ
} // namespace ZData

namespace Ui {
namespace Components {
namespace WBQ {
class WBQCalibIndicator;
}
} // namespace Components
} // namespace Ui

namespace Controller {
namespace WBQ {

// The WBQ calibration page: measures the standards, removes them, reads a
// calibration slot of the instrument, picks the calibration kit and saves
// or loads calibration files. The calibration lives in the calibration
// service; measuring, removing and slot reads happen between two slices.
class PCWBQCalib : public Controller::Abstract::APgController {
    Q_OBJECT
public:
    PCWBQCalib(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCWBQCalib() override;

    void initDependencies() override;
    void initPage() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;

    QFileDialog* saveDialog() const { return _save_dialog; }
    QFileDialog* loadDialog() const { return _load_dialog; }
    QFileDialog* kitDialog() const { return _kit_dialog; }
    QColor defaultButtonColor() const { return _default_button_color; }

public slots:
    void slotRetranslate() override;
    void slotThemeChanged(int theme_index);
    void slotDeviceStartupFinished();
    void slotGotDeviceParams(ZData::EDeviceOptions option);
    void slotDoCalib(int calib_type);
    void slotFinishedCalibType(int calib_type);
    void slotRemoveCalib(int calib_type);
    void slotFinishedCalibration();
    void slotChangedActiveScanChannel(ZData::WBQ::EWBQScanChannels new_channel);
    void slotClearCalibData();
    void slotDownloadCalib();
    void slotInitRequestCalibData();
    void slotFailedRequestCalibData(quint16 slot, const QString& reason);
    void slotFinishedRequestCalibData();
    void slotCalibSaveFile();
    void slotProcessCalibSaveFile(int dialog_result);
    void slotCalibLoadFile();
    void slotProcessCalibLoadFile(int dialog_result);
    void slotCalibCreateStandardsFile();
    void slotProcessCalibCreateStandardsFile(int dialog_result);
    void slotCalibOpenStandardsFolder();
    void slotUIChangedCombStandards(int new_index);
    void slotLoadedNewStandards();
    void slotChangedUseCWMode(bool cw_mode_enabled);

private:
    void addStandardsFileItem(const QString& path);
    void clearStandardsFileItems();
    void listStandardsFiles();
    void fillDeviceCalibSlots();
    void repaintStepButtons();
    void updateKitLabel();
    void applySaveDialogFilters();
    // Where the calibration came from, or that the last slot read failed.
    void showLoadedSource();
    void setStepButtonsEnabled(bool enabled);
    // Every page control but the slot combo, download and upload.
    void setFileControlsEnabled(bool enabled);
    // Gives back what a step or a slot read held while it waited or ran.
    void enableControlsAfterWait();
    void setSlotControlsEnabled(bool enabled);
    bool slotsAvailable() const;
    QFileDialog* makeDialog(bool save, const QString& suffix);

    ZData::WBQ::SWBQCalibration* _wbq_calib = nullptr;
    ZData::WBQ::CAL::WBQCalibAdjust* _wbq_calib_adjust = nullptr;
    ZData::WBQ::CAL::WBQCalibTransfer* _calib_transfer = nullptr;
    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZData::WBQ::SWBQDeviceParams* _wbq_dp = nullptr;
    QFileDialog* _save_dialog = nullptr;
    QFileDialog* _load_dialog = nullptr;
    QFileDialog* _kit_dialog = nullptr;
    QButtonGroup* _measure_group = nullptr;
    QButtonGroup* _remove_group = nullptr;
    QColor _default_button_color;
    Ui::Components::WBQ::WBQCalibIndicator* _calib_indicator = nullptr;
    // The spacer of the slot row; owned by this page while it is out of
    // the row (the row of a device without slots takes no room).
    QSpacerItem* _slot_spacer = nullptr;
    bool _slot_spacer_detached = false;
    // A slot read runs, and the slot of the last read that failed (-1: none).
    bool _slot_read_running = false;
    int _failed_slot = -1;
};

} // namespace WBQ
} // namespace Controller
