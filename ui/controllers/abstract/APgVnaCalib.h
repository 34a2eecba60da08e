#pragma once

#include "core/common/EDeviceOptions.h"
#include "ui/controllers/DeferredIterationCall.h"
#include "ui/controllers/abstract/APgController.h"

#include <QColor>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QFileDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;

namespace ZData {
namespace Abstract {
class ASDataScan;
}
} // namespace ZData

namespace Controller {
namespace Abstract {

// The calibration page of a network-analyzer family: measures the
// standards, removes them, reads (and where the family can, writes) a
// calibration slot of the instrument, picks the calibration kit and saves
// or loads calibration files. The calibration lives in the calibration
// service; measuring, removing and slot transfers happen between two
// slices. A family names its widgets and reaches its services through the
// hooks below; it connects its services' signals itself.
class APgVnaCalib : public APgController {
    Q_OBJECT
public:
    ~APgVnaCalib() override;

    void initPage() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;

    QFileDialog* saveDialog() const { return _save_dialog; }
    QFileDialog* loadDialog() const { return _load_dialog; }
    QFileDialog* kitDialog() const { return _kit_dialog; }
    QColor defaultButtonColor() const { return _default_button_color; }

    // The path a new kit file is created at: the chosen one with the kit
    // suffix forced, so the desktop is only ever asked to open a kit.
    static QString kitFilePath(const QString& chosen);

public slots:
    void slotRetranslate() override;
    void slotThemeChanged(int theme_index);
    void slotDeviceStartupFinished();
    void slotGotDeviceParams(ZData::EDeviceOptions option);
    void slotDoCalib(int calib_type);
    void slotFinishedCalibType(int calib_type);
    // The service ended the standard's measurement without storing it.
    void slotAbandonedCalibType(int calib_type, const QString& reason);
    void slotRemoveCalib(int calib_type);
    void slotFinishedCalibration();
    void slotClearCalibData();
    void slotDownloadCalib();
    void slotUploadCalib();
    void slotInitRequestCalibData();
    void slotFailedRequestCalibData(quint16 slot, const QString& reason);
    void slotFinishedRequestCalibData();
    void slotInitSendCalibData();
    void slotFinishedSendCalibData();
    // A lost link cut the slot read or write; no finished signal comes.
    void slotCutTransfer(quint16 slot, bool write);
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

protected:
    // One standard: its id (the calibration type bit) and its two buttons.
    struct StepButtons {
        int id = 0;
        QAbstractButton* measure = nullptr;
        QAbstractButton* remove = nullptr;
    };
    // The page's widgets on the main window form.
    struct Widgets {
        QVector<StepButtons> steps;
        QPushButton* remove_all = nullptr;
        QLabel* loaded_source_name = nullptr;
        QLabel* kit_file_name = nullptr;
        QLabel* device_calib_title = nullptr;
        QHBoxLayout* slot_row = nullptr;
        QLabel* slot_title = nullptr;
        QComboBox* slot = nullptr;
        QPushButton* download = nullptr;
        QPushButton* upload = nullptr;
        QPushButton* save_file = nullptr;
        QPushButton* open_file = nullptr;
        QPushButton* create_standards = nullptr;
        QPushButton* open_standards_dir = nullptr;
        QComboBox* standards = nullptr;
    };

    // can_upload: the family writes calibrations into device slots.
    APgVnaCalib(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id, bool can_upload);

    virtual Widgets pageWidgets() const = 0;
    // Created by loadResources, deleted by unloadResources.
    virtual QWidget* createCalibIndicator() = 0;
    // The connected device has no calibration slots to show.
    virtual bool hidesDeviceSection() const { return false; }
    virtual QString typeText(int calib_type) const = 0;

    // ---- The family's services; null while the preset is missing ----
    virtual ZData::Abstract::ASDataScan* dataScan() const = 0;
    // Runs action at the end of the data scan's current iteration.
    virtual void restartScan(DeferredIterationCall::Action action, DeferredIterationCall::Action dropped) = 0;
    virtual bool hasCalibration() const = 0;
    virtual void setupCalibration(quint8 calib_type) = 0;
    virtual void removeCalibration(quint8 calib_type) = 0;
    virtual void resetCalibration() = 0;
    virtual void readCalibrationFile(const QString& path) = 0;
    virtual void saveCalibrationFile(const QString& path) = 0;
    // The device's calibration folder; empty without a calibration store.
    virtual std::optional<QString> calibDir() const = 0;
    // Where the current calibration came from; empty without one.
    virtual std::optional<QString> loadedSlotText() const = 0;
    // The current calibration is the factory one and the factory read gave
    // standards: a failed read's fallback corrects the sweep.
    virtual bool factoryCalibrationInUse() const = 0;
    virtual QString calibDescription() const = 0;
    virtual bool hasCalibrationType(int calib_type) const = 0;
    // All standards are measured: only such a calibration is uploaded.
    virtual bool isCalibrationComplete() const { return false; }
    virtual bool hasDeviceParams() const = 0;
    virtual std::optional<quint32> presetsCount() const = 0;
    virtual bool hasCalibAdjust() const = 0;
    virtual QString standardsDir() const = 0;
    virtual bool createStandardsFile(const QString& path) const = 0;
    virtual void loadCalibKitFile(const QString& path) = 0;
    // The file of the kit in use; empty when none is.
    virtual QString loadedKitPath() const = 0;
    // Reads the slot; false when no read started.
    virtual bool requestSlot(quint16 slot) = 0;
    // Writes the current calibration into the slot; false when no write
    // started.
    virtual bool sendSlot(quint16 /*slot*/) { return false; }

    QButtonGroup* measureGroup() const { return _measure_group; }
    QButtonGroup* removeGroup() const { return _remove_group; }

private:
    void addStandardsFileItem(const QString& path);
    void clearStandardsFileItems();
    void listStandardsFiles();
    void fillDeviceCalibSlots();
    void repaintStepButtons();
    void updateKitLabel();
    // True, with a warning, when a slot transfer runs: a step deferred
    // behind it is dropped.
    bool dropForTransfer(const QString& step) const;
    // A step the link's end took before the slice it waited for came back
    // (it needs the instrument): the user is told it was not done, as a
    // measurement cut by the link is.
    void tellDroppedAtLinkEnd(const QString& step);
    void applySaveDialogFilters();
    // Where the calibration came from, or that the last slot read failed.
    void showLoadedSource();
    void setStepButtonsEnabled(bool enabled);
    // Every page control but the slot combo, download and upload.
    void setFileControlsEnabled(bool enabled);
    // Gives back what a step or a slot transfer held while it waited or ran.
    void enableControlsAfterWait();
    // The slot combo and download follow enabled; upload also needs a
    // complete calibration.
    void setSlotControlsEnabled(bool enabled);
    bool canUpload() const;
    bool slotsAvailable() const;
    // The chosen slot entry's number; 0 when it is no device slot (the
    // no-presets entry, an empty combo).
    quint16 chosenSlot() const;
    // A transfer that did not start gives the page and the sweep back.
    void endUnstartedTransfer();
    QFileDialog* makeDialog(bool save, const QString& suffix);
    // Opens the dialog in the device's calibration folder (its default
    // folder when that is missing).
    void openInCalibDir(QFileDialog* dialog);

    const bool _can_upload;
    Widgets _w;
    QFileDialog* _save_dialog = nullptr;
    QFileDialog* _load_dialog = nullptr;
    QFileDialog* _kit_dialog = nullptr;
    QButtonGroup* _measure_group = nullptr;
    QButtonGroup* _remove_group = nullptr;
    QColor _default_button_color;
    QWidget* _calib_indicator = nullptr;
    // The spacer of the slot row; owned by this page while it is out of
    // the row (the row of a device without slots takes no room).
    QSpacerItem* _slot_spacer = nullptr;
    bool _slot_spacer_detached = false;
    // A slot read or write runs, and the slot of the last read that failed
    // (-1: none).
    bool _slot_read_running = false;
    bool _slot_write_running = false;
    int _failed_slot = -1;
};

} // namespace Abstract
} // namespace Controller
