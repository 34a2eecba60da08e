/*
 * Turns presses on the calibration page into steps for the family's service and paints the
 * service's answers back onto the page. A press locks controls and gives restartScan two
 * callbacks, one that performs the step and one for a step that gets dropped; later slots unlock,
 * recolour and relabel. initPage has to run first, since it fills _w and both button groups, and
 * loadResources has to precede loadUIConnections or the dialogs' finished signals stay
 * unconnected. _slot_read_running, _slot_write_running and _failed_slot are the shared state: the
 * first two make queued steps give way to a slot transfer, the last decides what the source label
 * says.
 */
#include "APgVnaCalib.h"

#include "ui_MainWindow.h"

#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Dialogs.h"
#include "core/common/modules/Generics.h"
#include "core/common/modules/Path.h"
#include "core/common/modules/UI.h"
#include "core/managers/dm/dp/DPParsePR.h"
#include "core/services/abstract/ASDataScan.h"
#include "ui/controllers/LinkGate.h"
#include "ui/forms/MainWindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDebug>
#include <QDesktopServices>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStatusBar>
#include <QUrl>

namespace Controller {
namespace Abstract {

namespace {

// Kept without a dot, the form that both QFileInfo::suffix() and the dialog's default suffix work
// with; kitFilePath adds the dot itself.
constexpr QLatin1String KIT_SUFFIX("yaml");

} // namespace

// Only the upload flag is stored here. The widgets are fetched in initPage, so until then the
// button groups are what other methods check for null.
APgVnaCalib::APgVnaCalib(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id,
                         bool can_upload)
    : APgController(main_window, target_page, page_header_tr_id)
    , _can_upload(can_upload)
{
}

APgVnaCalib::~APgVnaCalib()
{
    // A spacer taken out of its layout belongs to nobody else, because QLayout::removeItem doesn't
    // delete it. While it sits in the row the layout owns it, and deleting it here as well would
    // free it twice.
    if (_slot_spacer_detached)
        delete _slot_spacer;
}

// Makes sure a chosen kit path ends in the kit suffix, whatever was typed. "kit.YAML" stays as it
// is, "kit" becomes "kit.yaml" and "kit.desktop" becomes "kit.desktop.yaml".
QString APgVnaCalib::kitFilePath(const QString& chosen)
{
    // An empty path stays empty instead of becoming the bare name ".yaml".
    if (chosen.isEmpty() || QFileInfo(chosen).suffix().compare(KIT_SUFFIX, Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QLatin1Char('.') + KIT_SUFFIX;
}

// Prepares everything that depends on the form. Without a form it stops after the base class, so
// the groups stay null and the later methods have to cope with that.
void APgVnaCalib::initPage()
{
    qDebug().noquote() << tag() << ">> " + QString::fromLatin1(metaObject()->className()) + "::initPage..";
    APgController::initPage();
    if (!_ui)
        return;
    // The widget pointers are taken once and used by all later methods, so the form has to outlive
    // the page's use of them.
    _w = pageWidgets();
    if (!_can_upload && _w.upload)
        _w.upload->hide();
    // Read from a step button before any step is painted, so that it really is the unmarked
    // colour.
    if (!_w.steps.isEmpty() && _w.steps.first().measure)
        _default_button_color = _w.steps.first().measure->palette().color(QPalette::Button);
    // Both groups use the step's id as button id, so one slot per group serves all standards:
    // idReleased delivers the id, and the slots look the button up by it again.
    _measure_group = new QButtonGroup(this);
    _remove_group = new QButtonGroup(this);
    for (const StepButtons& step : qAsConst(_w.steps)) {
        _measure_group->addButton(step.measure, step.id);
        _remove_group->addButton(step.remove, step.id);
        gateOnLink({step.measure, step.remove});
    }
    // Each sweeps, resumes the sweep or talks to the device's slots.
    gateOnLink({_w.remove_all, _w.open_file, _w.slot, _w.download, _w.upload});
    // The start-up's restore of the last file takes that file's kit.
    gateOnLink({_w.standards}, LinkGate::EHold::DuringStartup);
    // Remembers the first spacer of the slot row, which slotDeviceStartupFinished takes out
    // together with the device section. A null row ends the loop at once.
    for (int i = 0; _w.slot_row && i < _w.slot_row->count(); ++i) {
        if (QSpacerItem* spacer = _w.slot_row->itemAt(i)->spacerItem()) {
            _slot_spacer = spacer;
            break;
        }
    }
}

bool APgVnaCalib::loadUIConnections()
{
    qDebug().noquote() << tag() << ">> " + QString::fromLatin1(metaObject()->className()) + "::loadUIConnections..";
    // Without a form there are no widgets or groups to connect, so only the base class does its
    // part.
    if (!_ui)
        return APgController::loadUIConnections();
    connect(_measure_group, &QButtonGroup::idReleased, this, &APgVnaCalib::slotDoCalib);
    connect(_remove_group, &QButtonGroup::idReleased, this, &APgVnaCalib::slotRemoveCalib);
    connect(_w.remove_all, &QPushButton::released, this, &APgVnaCalib::slotClearCalibData);
    connect(_w.download, &QPushButton::released, this, &APgVnaCalib::slotDownloadCalib);
    if (_can_upload)
        connect(_w.upload, &QPushButton::released, this, &APgVnaCalib::slotUploadCalib);
    connect(_w.save_file, &QPushButton::released, this, &APgVnaCalib::slotCalibSaveFile);
    // finished is emitted for a cancelled dialog too, which is why each handler checks the result
    // before it reads the chosen file.
    if (_save_dialog)
        connect(_save_dialog, &QDialog::finished, this, &APgVnaCalib::slotProcessCalibSaveFile);
    connect(_w.open_file, &QPushButton::released, this, &APgVnaCalib::slotCalibLoadFile);
    if (_load_dialog)
        connect(_load_dialog, &QDialog::finished, this, &APgVnaCalib::slotProcessCalibLoadFile);
    connect(_w.create_standards, &QPushButton::released, this, &APgVnaCalib::slotCalibCreateStandardsFile);
    if (_kit_dialog)
        connect(_kit_dialog, &QDialog::finished, this, &APgVnaCalib::slotProcessCalibCreateStandardsFile);
    connect(_w.open_standards_dir, &QPushButton::released, this, &APgVnaCalib::slotCalibOpenStandardsFolder);
    // QOverload picks the signal form that carries the index, which slotUIChangedCombStandards
    // needs to find the path stored with the entry.
    connect(_w.standards, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &APgVnaCalib::slotUIChangedCombStandards);
    return APgController::loadUIConnections();
}

// Mirrors loadUIConnections pair by pair. A connection added there needs its counterpart here, or
// a later reload would connect it twice and run its slot twice per press.
bool APgVnaCalib::unloadUIConnections()
{
    qDebug().noquote() << tag() << ">> " + QString::fromLatin1(metaObject()->className()) + "::unloadUIConnections..";
    if (!_ui)
        return APgController::unloadUIConnections();
    disconnect(_measure_group, &QButtonGroup::idReleased, this, &APgVnaCalib::slotDoCalib);
    disconnect(_remove_group, &QButtonGroup::idReleased, this, &APgVnaCalib::slotRemoveCalib);
    disconnect(_w.remove_all, &QPushButton::released, this, &APgVnaCalib::slotClearCalibData);
    disconnect(_w.download, &QPushButton::released, this, &APgVnaCalib::slotDownloadCalib);
    // For a family without upload this pair was never connected; disconnect then changes nothing
    // and only returns false.
    disconnect(_w.upload, &QPushButton::released, this, &APgVnaCalib::slotUploadCalib);
    disconnect(_w.save_file, &QPushButton::released, this, &APgVnaCalib::slotCalibSaveFile);
    // The dialogs have to be disconnected while they still exist; after unloadResources the
    // pointers are null and this is skipped.
    if (_save_dialog)
        disconnect(_save_dialog, &QDialog::finished, this, &APgVnaCalib::slotProcessCalibSaveFile);
    disconnect(_w.open_file, &QPushButton::released, this, &APgVnaCalib::slotCalibLoadFile);
    if (_load_dialog)
        disconnect(_load_dialog, &QDialog::finished, this, &APgVnaCalib::slotProcessCalibLoadFile);
    disconnect(_w.create_standards, &QPushButton::released, this, &APgVnaCalib::slotCalibCreateStandardsFile);
    if (_kit_dialog)
        disconnect(_kit_dialog, &QDialog::finished, this, &APgVnaCalib::slotProcessCalibCreateStandardsFile);
    disconnect(_w.open_standards_dir, &QPushButton::released, this, &APgVnaCalib::slotCalibOpenStandardsFolder);
    disconnect(_w.standards, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &APgVnaCalib::slotUIChangedCombStandards);
    return APgController::unloadUIConnections();
}

// Builds one of the page's file dialogs. Titles and name filters are left to slotRetranslate,
// since they depend on the language.
QFileDialog* APgVnaCalib::makeDialog(bool save, const QString& suffix)
{
    auto* dialog = new QFileDialog(_parent);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving has to accept a name that doesn't exist yet, while loading accepts only a file that
    // does.
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setViewMode(QFileDialog::Detail);
    // With this option off the dialog itself asks before an existing file is replaced.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog->setDefaultSuffix(suffix);
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog;
}

void APgVnaCalib::loadResources()
{
    qDebug().noquote() << tag() << ">> " + QString::fromLatin1(metaObject()->className()) + "::loadResources..";
    _save_dialog = makeDialog(true, QStringLiteral("cbinx"));
    _load_dialog = makeDialog(false, QStringLiteral("cbinx"));
    if (_ui) {
        // The indicator may be null, so each later use checks it. It goes to the left end of the
        // main window's status bar, not onto the page.
        _calib_indicator = createCalibIndicator();
        if (_calib_indicator)
            _ui->sb_main->insertWidget(0, _calib_indicator, 0);
    }
    _kit_dialog = makeDialog(true, KIT_SUFFIX);
    // Entry 0 of the kit list stands for no kit file, so its data is an empty path.
    // clearStandardsFileItems relies on this entry and keeps it.
    if (_ui)
        _w.standards->setItemData(0, QString());
    listStandardsFiles();
}

void APgVnaCalib::unloadResources()
{
    qDebug().noquote() << tag() << ">> " + QString::fromLatin1(metaObject()->className()) + "::unloadResources..";
    delete _save_dialog;
    delete _load_dialog;
    // The pointers are cleared because the connection and dialog methods use null as the sign that
    // no dialog exists.
    _save_dialog = nullptr;
    _load_dialog = nullptr;
    // removeWidget takes the indicator out of the status bar without deleting it, so the delete
    // has to follow.
    if (_calib_indicator && _ui)
        _ui->sb_main->removeWidget(_calib_indicator);
    delete _calib_indicator;
    _calib_indicator = nullptr;
    delete _kit_dialog;
    _kit_dialog = nullptr;
    clearStandardsFileItems();
    // A transfer still marked as running would make dropForTransfer refuse steps after the next
    // load.
    _slot_read_running = false;
    _slot_write_running = false;
}

// Sets again each text that depends on the language. Labels with a state are rebuilt from that
// state by showLoadedSource and updateKitLabel, so a failure message survives a change of
// language.
void APgVnaCalib::slotRetranslate()
{
    APgController::slotRetranslate();
    if (_save_dialog) {
        _save_dialog->setWindowTitle(qtTrId("ql_pgcalib_save_dialog_title"));
        applySaveDialogFilters();
    }
    if (_load_dialog) {
        const QString filters = qtTrId("ql_pgcalib_calib_load_file_filters");
        _load_dialog->setWindowTitle(qtTrId("ql_pgcalib_load_dialog_title"));
        _load_dialog->setNameFilter(filters);
        // The filter text lists all files first and the calibration format second, so the second
        // is preselected while the first can still be chosen.
        const QStringList parts = ZCore::UtilityModules::Generics::splitFileFilters(filters);
        if (parts.size() > 1)
            _load_dialog->selectNameFilter(parts.at(1));
    }
    if (_ui) {
        QComboBox* slot_combo = _w.slot;
        // Only the no-presets entry, known by its negative data, has a text to translate; the
        // numbered slots read the same in each language.
        if (slot_combo->count() > 0 && slot_combo->itemData(0).toInt() < 0)
            slot_combo->setItemText(0, qtTrId("ql_pgcalib_no_calib_presets"));
    }
    showLoadedSource();
    updateKitLabel();
    if (_kit_dialog) {
        _kit_dialog->setWindowTitle(qtTrId("ql_pgcalib_create_standards_dialog_title"));
        _kit_dialog->setNameFilter(qtTrId("ql_pgcalib_calib_standards_file_filters"));
    }
}

void APgVnaCalib::applySaveDialogFilters()
{
    // "All files" is never offered for saving.
    const QStringList parts =
        ZCore::UtilityModules::Generics::splitFileFilters(qtTrId("ql_pgcalib_calib_save_file_filters"));
    // A text with fewer than two parts has no format filter to offer, so the dialog keeps the
    // filters it has.
    if (parts.size() > 1 && _save_dialog) {
        _save_dialog->setNameFilter(parts.at(1));
        _save_dialog->selectNameFilter(parts.at(1));
    }
}

void APgVnaCalib::slotThemeChanged(int)
{
    // Taken from the application's palette, because the step buttons may carry a painted colour by
    // now.
    _default_button_color = QGuiApplication::palette().color(QPalette::Button);
    if (_measure_group)
        repaintStepButtons();
}

// Fits the page to the instrument that has just connected: shows or hides the device section,
// resets what the last connection left behind and lists slots and kits again.
void APgVnaCalib::slotDeviceStartupFinished()
{
    if (!_ui)
        return;
    const bool hide = hidesDeviceSection();
    _w.device_calib_title->setVisible(!hide);
    _w.slot_title->setVisible(!hide);
    _w.slot->setVisible(!hide);
    _w.download->setVisible(!hide);
    if (_slot_spacer && _w.slot_row) {
        // Removed in both cases before it may be put back, so a second start-up with a visible
        // section doesn't insert the same spacer twice.
        _w.slot_row->removeItem(_slot_spacer);
        // Records who owns the spacer now: the page while it is detached, the layout otherwise.
        // The destructor decides by this flag.
        _slot_spacer_detached = hide;
        if (!hide)
            _w.slot_row->insertItem(1, _slot_spacer);
    }
    // A slot write cut by the lost link of the last connection never
    // finished: nothing is being written now.
    _slot_write_running = false;
    // The interrupted write left the button yellow, and no end of transfer will come to reset it.
    ZCore::UtilityModules::UI::setButtonColor(_w.upload, _default_button_color);
    // A refused count announces nothing: the last instrument's slots must
    // not stay listed.
    if (!presetsCount())
        fillDeviceCalibSlots();
    // Files put into the folder since the last listing appear now.
    listStandardsFiles();
}

// Of the device options only the number of presets concerns this page; it decides which slots are
// listed.
void APgVnaCalib::slotGotDeviceParams(ZData::EDeviceOptions option)
{
    if (option == ZData::EDeviceOptions::PRESETS_COUNT)
        fillDeviceCalibSlots();
    else
        qDebug().noquote() << tag() << ">> ignored option: " + ZCore::EnumPrinter<ZData::EDeviceOptions>::toString(option);
}

void APgVnaCalib::setStepButtonsEnabled(bool enabled)
{
    for (QButtonGroup* group : {_measure_group, _remove_group}) {
        // The groups are null when the page has no form.
        if (!group)
            continue;
        for (QAbstractButton* button : group->buttons())
            button->setEnabled(enabled);
    }
}

void APgVnaCalib::setFileControlsEnabled(bool enabled)
{
    if (!_ui)
        return;
    _w.remove_all->setEnabled(enabled);
    _w.open_file->setEnabled(enabled);
    _w.save_file->setEnabled(enabled);
    _w.create_standards->setEnabled(enabled);
    _w.open_standards_dir->setEnabled(enabled);
    _w.standards->setEnabled(enabled);
}

// The upload button follows a stricter rule than the other two: enabling the slot controls turns
// it on only if canUpload() agrees.
void APgVnaCalib::setSlotControlsEnabled(bool enabled)
{
    if (!_ui)
        return;
    _w.slot->setEnabled(enabled);
    _w.download->setEnabled(enabled);
    _w.upload->setEnabled(enabled && canUpload());
}

// The common way back from a locked page, used after finished, abandoned, cut and unstarted steps
// alike. It decides from the present state and not from what was enabled before the lock.
void APgVnaCalib::enableControlsAfterWait()
{
    setStepButtonsEnabled(true);
    setFileControlsEnabled(true);
    // Without slots to read they stay off.
    setSlotControlsEnabled(slotsAvailable());
}

bool APgVnaCalib::slotsAvailable() const
{
    // Entries "1" to "n"; not the no-presets entry, not an empty combo.
    if (!_ui || _w.slot->count() == 0)
        return false;
    bool ok = false;
    const int slot = _w.slot->itemData(0).toInt(&ok);
    // Looking at the first entry is enough, since the list holds either the single no-presets
    // entry with -1 or slots counted from 1. Data that isn't a number also means no slots.
    return ok && slot >= 0;
}

// Returns the slot of the current entry, or 0 for none, so callers need to test only for 0.
quint16 APgVnaCalib::chosenSlot() const
{
    if (!_ui)
        return 0;
    // Slot 0 is the factory calibration and the no-presets entry holds -1:
    // neither is a slot the user may read or write.
    bool ok = false;
    const int slot = _w.slot->currentData().toInt(&ok);
    // Data 3 gives 3, and -1 or an empty list gives 0. A value above 65535 gives 0 as well,
    // because the cast would otherwise wrap it: 65537 would become slot 1.
    return ok && slot >= 1 && slot <= 0xFFFF ? quint16(slot) : 0;
}

// Three things have to hold together: the family can upload, a user slot is chosen and the
// calibration is complete. An incomplete calibration must not overwrite a slot.
bool APgVnaCalib::canUpload() const
{
    return _can_upload && chosenSlot() > 0 && isCalibrationComplete();
}

// Starts measuring one standard. The page stays locked after the step has begun;
// slotFinishedCalibType or slotAbandonedCalibType unlocks it.
void APgVnaCalib::slotDoCalib(int calib_type)
{
    QAbstractButton* button = _measure_group ? _measure_group->button(calib_type) : nullptr;
    if (!Z_ASSERT_PTR(button) || !Z_ASSERT_PTR(dataScan()))
        return;
    // Locked at the press and not inside the callback, because the step may start later and a
    // second press in between would queue another one.
    setStepButtonsEnabled(false);
    setFileControlsEnabled(false);
    // Apart from holding the transfers back, the disabled download button tells
    // slotFinishedCalibration that a step holds the page.
    if (_ui) {
        _w.download->setEnabled(false);
        _w.upload->setEnabled(false);
    }
    qWarning().noquote() << tag() << ">> pressed do calib type: " + typeText(calib_type);
    // The button and the type are captured by value, since the callbacks may run after this slot
    // has returned.
    restartScan(
        [this, button, calib_type] {
            if (dropForTransfer("do calib type: " + typeText(calib_type)))
                return;
            // Yellow marks the standard being measured until it turns green on success or is
            // repainted after an abandoned step.
            ZCore::UtilityModules::UI::setButtonColor(button, Qt::yellow);
            setupCalibration(quint8(calib_type));
            showLoadedSource();
        },
        [this, calib_type] {
            // Cut by the lost link before its sweep: said as when the link
            // cuts the sweep.
            if (!Controller::LinkGate::isLinkOpen())
                slotAbandonedCalibType(calib_type, qtTrId("ql_calib_abandoned_link"));
            else
                enableControlsAfterWait();
        });
}

// Asked first by the queued measure, remove and clear steps. True means that the caller has to
// return without touching the calibration or the controls.
bool APgVnaCalib::dropForTransfer(const QString& step) const
{
    // A slot transfer pressed earlier started at the same iteration's end:
    // the step would change the calibration being read or written and
    // unlock the page; the transfer's end unlocks it.
    if (!_slot_read_running && !_slot_write_running)
        return false;
    qWarning().noquote() << tag() << ">> a calibration slot transfer runs, dropped: " + step;
    return true;
}

void APgVnaCalib::slotFinishedCalibType(int calib_type)
{
    QAbstractButton* button = _measure_group ? _measure_group->button(calib_type) : nullptr;
    if (!Z_ASSERT_PTR(button))
        return;
    // Unlocking comes from the service's report, so the next standard can't be pressed while this
    // one is still being swept.
    enableControlsAfterWait();
    qInfo().noquote() << tag() << ">> finished calib type: " + typeText(calib_type);
    ZCore::UtilityModules::UI::setButtonColor(button, Qt::green);
}

// Ends a measurement that gave no result. Unlike the finished case it accepts an unknown type,
// because the user still has to be told and the page unlocked.
void APgVnaCalib::slotAbandonedCalibType(int calib_type, const QString& reason)
{
    QAbstractButton* button = _measure_group ? _measure_group->button(calib_type) : nullptr;
    qWarning().noquote() << tag() << ">> abandoned calib type: " + typeText(calib_type) + ": " + reason;
    // The service took back the calibration of the press or what the next
    // connection uses: a failed read no longer names the calibration in use.
    if (!_slot_read_running)
        _failed_slot = -1;
    enableControlsAfterWait();
    // The yellow button goes back to what the service holds: green if the standard was measured
    // before, the plain colour if not.
    repaintStepButtons();
    showLoadedSource();
    const QString standard = button ? button->text() : typeText(calib_type);
    ZCore::UtilityModules::Dialogs::warningNonModal(qtTrId("ql_pgcalib_step_abandoned").arg(standard, reason),
                                                    _parent);
}

// Tells the user that a queued remove, clear, read or write never ran because the connection
// ended.
void APgVnaCalib::tellDroppedAtLinkEnd(const QString& step)
{
    // The family's unload, or the application's end with the link still
    // open, drops the step too: no one pressed for that to be said.
    if (Controller::LinkGate::isLinkOpen())
        return;
    // A button's text may be broken over lines.
    const QString name = step.simplified();
    const QString reason = qtTrId("ql_calib_abandoned_link");
    qWarning().noquote() << tag() << ">> dropped with the link: " + name;
    ZCore::UtilityModules::Dialogs::warningNonModal(qtTrId("ql_pgcalib_step_dropped").arg(name, reason), _parent);
}

void APgVnaCalib::slotRemoveCalib(int calib_type)
{
    QAbstractButton* button = _remove_group ? _remove_group->button(calib_type) : nullptr;
    if (!Z_ASSERT_PTR(button) || !Z_ASSERT_PTR(dataScan()))
        return;
    // Only the step buttons are locked, since a removal needs no measurement and ends inside its
    // own callback.
    setStepButtonsEnabled(false);
    qWarning().noquote() << tag() << ">> pressed remove calib type: " + typeText(calib_type);
    restartScan(
        [this, calib_type] {
            if (dropForTransfer("remove calib type: " + typeText(calib_type)))
                return;
            removeCalibration(quint8(calib_type));
            // Not reached when the step gave way to a transfer; the buttons then stay off until
            // that transfer ends.
            setStepButtonsEnabled(true);
        },
        [this, calib_type] {
            setStepButtonsEnabled(true);
            // The remove buttons are told apart by id, so the message names the standard with the
            // text of the measure button of the same id.
            QAbstractButton* measure = _measure_group ? _measure_group->button(calib_type) : nullptr;
            tellDroppedAtLinkEnd(qtTrId("ql_pgcalib_step_remove_standard")
                                     .arg(measure ? measure->text() : typeText(calib_type)));
        });
}

// Brings the page up to date after any change of the calibration. It can also arrive in the middle
// of a slot read, and then the failure noted by slotFailedRequestCalibData has to survive.
void APgVnaCalib::slotFinishedCalibration()
{
    // The calibration changed by other means than the failed read.
    if (!_slot_read_running)
        _failed_slot = -1;
    showLoadedSource();
    repaintStepButtons();
    // A removed or reset standard takes the upload away, a completed
    // calibration gives it, unless a step or a transfer holds the page.
    if (_ui && _w.download->isEnabled())
        _w.upload->setEnabled(canUpload());
}

// Drops all measured standards. Nothing is locked here, so the dropped callback has nothing to
// unlock and only informs the user.
void APgVnaCalib::slotClearCalibData()
{
    if (!Z_ASSERT_PTR(dataScan()))
        return;
    qWarning().noquote() << tag() << ">> pressed clear calibration data";
    restartScan(
        [this] {
            if (dropForTransfer(QStringLiteral("clear calibration data")))
                return;
            resetCalibration();
            // The buttons take the plain colour directly, without asking the service for each
            // standard.
            if (_measure_group) {
                for (QAbstractButton* button : _measure_group->buttons())
                    ZCore::UtilityModules::UI::setButtonColor(button, _default_button_color);
            }
        },
        [this] {
            if (_ui)
                tellDroppedAtLinkEnd(_w.remove_all->text());
        });
}

// The press locked the controls in the expectation of a transfer whose end would unlock them. As
// none began, the controls are given back here and the service is asked to resume.
void APgVnaCalib::endUnstartedTransfer()
{
    qWarning().noquote() << tag() << ">> calibration slot transfer didn't start";
    enableControlsAfterWait();
    if (ZData::Abstract::ASDataScan* ds = dataScan())
        ds->resumeAfterChange();
}

// Reads the chosen slot into the calibration. The colour and the running flag change only when the
// service reports the start through slotInitRequestCalibData.
void APgVnaCalib::slotDownloadCalib()
{
    if (!Z_ASSERT_PTR(dataScan()) || !_ui)
        return;
    // Fixed at the press, so the read goes to the slot the user saw even if the list is filled
    // anew before the callback runs.
    const quint16 slot = chosenSlot();
    if (slot == 0) {
        qWarning().noquote() << tag() << ">> no calibration slot to read";
        return;
    }
    // The step buttons stay usable until the read starts, so a standard can still be pressed
    // meanwhile; dropForTransfer deals with that case.
    setSlotControlsEnabled(false);
    setFileControlsEnabled(false);
    restartScan(
        [this, slot] {
            if (!requestSlot(slot))
                endUnstartedTransfer();
        },
        [this] {
            enableControlsAfterWait();
            if (_ui)
                tellDroppedAtLinkEnd(_w.download->text());
        });
}

void APgVnaCalib::slotUploadCalib()
{
    if (!Z_ASSERT_PTR(dataScan()) || !_ui)
        return;
    const quint16 slot = chosenSlot();
    // Tested again at the press, because the button's state was set earlier and the slot or the
    // calibration may have changed since. Slot 0 fails this test too.
    if (!canUpload()) {
        qWarning().noquote() << tag() << ">> no complete calibration or no calibration slot to write";
        return;
    }
    setSlotControlsEnabled(false);
    setFileControlsEnabled(false);
    restartScan(
        [this, slot] {
            if (!sendSlot(slot))
                endUnstartedTransfer();
        },
        [this] {
            enableControlsAfterWait();
            if (_ui)
                tellDroppedAtLinkEnd(_w.upload->text());
        });
}

// Also serves reads that no press on this page began, such as the factory read at start-up, so it
// locks all controls itself.
void APgVnaCalib::slotInitRequestCalibData()
{
    _slot_read_running = true;
    // A new read makes the old failure obsolete; it has to be forgotten before showLoadedSource or
    // the label would still show it in red.
    _failed_slot = -1;
    setStepButtonsEnabled(false);
    setSlotControlsEnabled(false);
    setFileControlsEnabled(false);
    showLoadedSource();
    if (_ui)
        ZCore::UtilityModules::UI::setButtonColor(_w.download, Qt::yellow);
}

// Only notes the slot. The label changes when slotFinishedRequestCalibData calls showLoadedSource.
// Slot 0 is a real value here, the factory calibration, which is why -1 stands for no failure.
void APgVnaCalib::slotFailedRequestCalibData(quint16 slot, const QString& reason)
{
    qWarning().noquote() << tag() << ">> calibration slot " + QString::number(slot) + " wasn't read: " + reason;
    _failed_slot = slot;
}

// Ends a slot read whether it succeeded or not; the two differ only in _failed_slot.
void APgVnaCalib::slotFinishedRequestCalibData()
{
    enableControlsAfterWait();
    if (_ui)
        ZCore::UtilityModules::UI::setButtonColor(_w.download, _default_button_color);
    repaintStepButtons();
    // The service has finished its calibration already; a failure stays
    // shown until the calibration changes again.
    showLoadedSource();
    // From here on the next slotFinishedCalibration clears a noted failure and the label names the
    // calibration in use again.
    _slot_read_running = false;
}

// Leaves _failed_slot and the source label alone, since writing a slot doesn't change the
// calibration in use.
void APgVnaCalib::slotInitSendCalibData()
{
    _slot_write_running = true;
    setStepButtonsEnabled(false);
    setSlotControlsEnabled(false);
    setFileControlsEnabled(false);
    if (_ui)
        ZCore::UtilityModules::UI::setButtonColor(_w.upload, Qt::yellow);
}

void APgVnaCalib::slotFinishedSendCalibData()
{
    _slot_write_running = false;
    enableControlsAfterWait();
    if (_ui)
        ZCore::UtilityModules::UI::setButtonColor(_w.upload, _default_button_color);
}

// Stands in for the end of a transfer that the lost link cut off. It resets both directions, so
// the page is usable whichever one was running.
void APgVnaCalib::slotCutTransfer(quint16 slot, bool write)
{
    qWarning().noquote() << tag()
                         << QStringLiteral(">> calibration slot %1 %2 cut by the lost link")
                                .arg(slot)
                                .arg(write ? QStringLiteral("write") : QStringLiteral("read"));
    _slot_read_running = false;
    _slot_write_running = false;
    enableControlsAfterWait();
    if (_ui) {
        ZCore::UtilityModules::UI::setButtonColor(_w.download, _default_button_color);
        ZCore::UtilityModules::UI::setButtonColor(_w.upload, _default_button_color);
    }
    // Part of a slot may have been taken over before the cut, so the colours are read from the
    // service again.
    repaintStepButtons();
    showLoadedSource();
    // The factory read of a start-up is no step of the user's.
    if (slot > 0)
        ZCore::UtilityModules::Dialogs::warningNonModal(
            qtTrId(write ? "ql_pgcalib_slot_write_cut" : "ql_pgcalib_slot_read_cut").arg(slot), _parent);
}

// Writes the source label from the present state. A noted failure takes precedence over the name
// of the loaded calibration, so it can't be overlooked.
void APgVnaCalib::showLoadedSource()
{
    if (!_ui)
        return;
    QLabel* label = _w.loaded_source_name;
    if (_failed_slot >= 0) {
        // A failed factory read, or one that gave nothing, leaves no
        // factory calibration to fall back to: the sweep is uncorrected.
        const bool factory = _failed_slot > 0 && factoryCalibrationInUse();
        // With slot 3 failed and a factory calibration in use, the text says that slot 3 failed;
        // without one, or with slot 0 failed, the other text is used.
        label->setText(qtTrId(factory ? "ql_pgcalib_slot_read_failed" : "ql_pgcalib_slot_read_failed_none_used")
                           .arg(_failed_slot));
        ZCore::UtilityModules::UI::setTextColor(label, QColor(255, 0, 0));
        return;
    }
    // Removes the red of an earlier failure, so the label follows the theme again.
    label->setStyleSheet(QString());
    const std::optional<QString> source = loadedSlotText();
    label->setText(source ? *source : qtTrId("ql_calib_loaded_none"));
}

// Rebuilds the slot list from the instrument's number of presets. An unknown number leaves the
// list empty, zero gives the single no-presets entry, and both switch the slot controls off.
void APgVnaCalib::fillDeviceCalibSlots()
{
    if (!_ui)
        return;
    QComboBox* slot_combo = _w.slot;
    // Clearing and filling change the current index several times; listeners must not take these
    // for choices of the user.
    const QSignalBlocker blocker(slot_combo);
    // Cleared before any check, so that a failure doesn't leave the slots of another instrument on
    // show.
    slot_combo->clear();
    if (!Z_ASSERT(hasDeviceParams()))
        return;
    const std::optional<quint32> count = presetsCount();
    if (!count) {
        qWarning().noquote() << tag() << ">> failed to get presets count";
        setSlotControlsEnabled(false);
        return;
    }
    if (*count == 0) {
        slot_combo->addItem(QIcon(), qtTrId("ql_pgcalib_no_calib_presets"), -1);
        setSlotControlsEnabled(false);
        return;
    }
    // The count comes from the instrument: listed up to the parser's bound,
    // with a counter that cannot wrap.
    const quint32 listed = qMin(*count, ZData::DP::DPParsePR::MAX_PRESETS);
    // A count of 4 lists "1" to "4" with the data 1 to 4. Slot 0, the factory calibration, is
    // never offered.
    for (quint32 i = 0; i < listed; ++i)
        slot_combo->addItem(QIcon(), QString::number(i + 1), i + 1);
    slot_combo->setCurrentIndex(0);
    setSlotControlsEnabled(true);
}

// Derives each measure button's colour from what the service holds, so it is right after any
// change and needs no record of earlier colours.
void APgVnaCalib::repaintStepButtons()
{
    _default_button_color = QGuiApplication::palette().color(QPalette::Button);
    if (!_measure_group)
        return;
    for (const StepButtons& step : qAsConst(_w.steps)) {
        QAbstractButton* button = _measure_group->button(step.id);
        if (!button)
            continue;
        const bool held = hasCalibrationType(step.id);
        ZCore::UtilityModules::UI::setButtonColor(button, held ? QColor(Qt::green) : _default_button_color);
    }
}

void APgVnaCalib::addStandardsFileItem(const QString& path)
{
    if (path.isEmpty() || !_ui)
        return;
    // The user sees the name up to the first dot, while the full path travels as the entry's data
    // and is what gets loaded.
    _w.standards->addItem(QIcon(), QFileInfo(path).baseName(), path);
}

void APgVnaCalib::clearStandardsFileItems()
{
    if (!_ui)
        return;
    QComboBox* kits = _w.standards;
    // With entry 0 alone, or an empty list, there is nothing to remove.
    if (kits->count() <= 1)
        return;
    // Removing the selected kit moves the selection, and unblocked that would call
    // slotUIChangedCombStandards and load another kit.
    const QSignalBlocker blocker(kits);
    while (kits->count() > 1)
        kits->removeItem(1);
    kits->setCurrentIndex(0);
}

void APgVnaCalib::listStandardsFiles()
{
    if (!Z_ASSERT(hasCalibAdjust()))
        return;
    // Without this a second listing would show each file twice.
    clearStandardsFileItems();
    // Looks at the folder's own files only, not into subfolders. A missing folder yields nothing
    // and leaves entry 0 alone.
    QDirIterator it(standardsDir(), QDir::Files | QDir::Readable | QDir::NoDotAndDotDot);
    while (it.hasNext())
        addStandardsFileItem(it.next());
}

// Answers the user's choice of a kit. Entry 0 passes on its empty path, so loadCalibKitFile has to
// handle the choice of no file.
void APgVnaCalib::slotUIChangedCombStandards(int new_index)
{
    if (!Z_ASSERT(hasCalibAdjust()) || !_ui)
        return;
    loadCalibKitFile(_w.standards->itemData(new_index).toString());
}

void APgVnaCalib::slotLoadedNewStandards()
{
    if (!Z_ASSERT(hasCalibAdjust()) || !_ui)
        return;
    QComboBox* kits = _w.standards;
    // The kit is already loaded; an unblocked change of the selection would load it a second time.
    const QSignalBlocker blocker(kits);
    const QString kit_path = loadedKitPath();
    if (!kit_path.isEmpty())
        kits->setCurrentText(QFileInfo(kit_path).baseName());
    else
        kits->setCurrentIndex(0);
    updateKitLabel();
}

// Shows the name of the kit the calibration uses, in red when it differs from the one selected in
// the list.
void APgVnaCalib::updateKitLabel()
{
    if (!_ui)
        return;
    const QString name = calibDescription();
    QLabel* label = _w.kit_file_name;
    bool matches = false;
    if (!name.isEmpty()) {
        label->setText(name);
        matches = name == _w.standards->currentText();
    } else {
        label->setText(qtTrId("ql_calib_kit_no_file"));
        // Without a kit name the list agrees only if entry 0, the one for no file, is selected.
        matches = _w.standards->currentIndex() == 0;
    }
    // A match shows in the theme's text colour (black in the light theme):
    // fixed black would vanish on the dark theme's background.
    if (matches)
        label->setStyleSheet(QString());
    else
        ZCore::UtilityModules::UI::setTextColor(label, QColor(255, 0, 0));
}

void APgVnaCalib::slotCalibCreateStandardsFile()
{
    if (!Z_ASSERT(hasCalibAdjust()) || !_kit_dialog)
        return;
    QString dir = standardsDir();
    // A missing folder is logged and an empty path passed instead, so the user can still choose
    // another place.
    if (!ZCore::UtilityModules::Path::isDir(dir)) {
        qWarning().noquote() << tag() << ">> calib standards dir wasn't found: " + dir;
        dir.clear();
    }
    _kit_dialog->setDirectory(dir);
    // open() returns at once; the choice arrives later in slotProcessCalibCreateStandardsFile.
    _kit_dialog->open();
}

void APgVnaCalib::slotProcessCalibCreateStandardsFile(int dialog_result)
{
    if (!Z_ASSERT(hasCalibAdjust()) || !_kit_dialog)
        return;
    if (dialog_result != QDialog::Accepted) {
        qDebug().noquote() << tag() << ">> create standards dialog wasn't accepted";
        return;
    }
    // The dialog's default suffix only applies to a name without one: a
    // typed "kit.desktop" must not reach the desktop's opener as it is.
    const QString path = kitFilePath(_kit_dialog->selectedFiles().value(0));
    // Without a created file there is nothing to open or to list.
    if (!createStandardsFile(path))
        return;
    // A system that can't open the file only causes a warning; the file exists by now and is still
    // listed below.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ZCore::UtilityModules::Dialogs::warning(
            tag() + " >> " + qtTrId("ql_err_cant_request_os_open_calib_standards_file") + path, _parent);
    if (!_ui)
        return;
    QComboBox* kits = _w.standards;
    // Replacing a kit that is already listed must not add a second entry. The search skips entry
    // 0, which has no file, and ignores case.
    for (int i = 1; i < kits->count(); ++i) {
        if (QString::compare(kits->itemData(i).toString(), path, Qt::CaseInsensitive) == 0)
            return;
    }
    // Adding behind existing entries leaves the selection alone, so the new kit is loaded only
    // once the user picks it.
    addStandardsFileItem(path);
}

void APgVnaCalib::slotCalibOpenStandardsFolder()
{
    if (!Z_ASSERT(hasCalibAdjust()))
        return;
    const QString dir = standardsDir();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(dir)))
        ZCore::UtilityModules::Dialogs::warning(
            tag() + " >> " + qtTrId("ql_err_cant_request_os_open_calib_standards_folder") + dir, _parent);
}

// Shared by saving and loading. Without a calibration folder to name, the dialog isn't opened at
// all; a folder that is named but missing only costs the starting place.
void APgVnaCalib::openInCalibDir(QFileDialog* dialog)
{
    const std::optional<QString> calib_dir = calibDir();
    if (!dialog || !calib_dir)
        return;
    QString dir = *calib_dir;
    if (!ZCore::UtilityModules::Path::isDir(dir)) {
        qWarning().noquote() << tag() << ">> calib device dir wasn't found: " + dir;
        dir.clear();
    }
    dialog->setDirectory(dir);
    dialog->open();
}

void APgVnaCalib::slotCalibSaveFile()
{
    openInCalibDir(_save_dialog);
}

void APgVnaCalib::slotProcessCalibSaveFile(int dialog_result)
{
    if (dialog_result != QDialog::Accepted || !_save_dialog) {
        qDebug().noquote() << tag() << ">> save dialog wasn't accepted";
        return;
    }
    // value(0) gives an empty path for an empty selection, where at(0) would be out of range.
    saveCalibrationFile(_save_dialog->selectedFiles().value(0));
}

void APgVnaCalib::slotCalibLoadFile()
{
    openInCalibDir(_load_dialog);
}

void APgVnaCalib::slotProcessCalibLoadFile(int dialog_result)
{
    if (dialog_result != QDialog::Accepted || !_load_dialog) {
        qDebug().noquote() << tag() << ">> load dialog wasn't accepted";
        return;
    }
    readCalibrationFile(_load_dialog->selectedFiles().value(0));
}

// CW mode blocks the way to this page through its menu button; the page's own controls keep their
// state.
void APgVnaCalib::slotChangedUseCWMode(bool cw_mode_enabled)
{
    if (_menu_button)
        _menu_button->setEnabled(!cw_mode_enabled);
}

} // namespace Abstract
} // namespace Controller
