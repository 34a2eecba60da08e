/*
 * Runs a settings page: it picks the language and theme, opens the log window and the data folder,
 * saves and loads profile files, and writes its values to the profile or reads them back. Requests
 * from MSettings drive generateDefaultSettings, saveSettings and restoreSettings, while the
 * widgets drive the slots. Whether a theme comes from the box or from a restored profile, it goes
 * through slotSelectedTheme, which applies it and then announces it. The file dialogs are made on
 * first use, so the two folder members hold their place before that and after unloadResources. The
 * theme last announced is shared by the whole process, not kept by the page.
 */
#include "PCShSettings.h"

#include "ui/controllers/shared/DarkThemeStyle.h"

#include "ui_MainWindow.h"

#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Dialogs.h"
#include "core/common/modules/Generics.h"
#include "core/common/modules/Path.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "ui/forms/LogWindow.h"
#include "ui/forms/MainWindow.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPalette>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QUrl>

namespace Controller {
namespace Shared {

namespace {

// The theme announced last, for the whole process: a page reload does not
// announce it again.
int g_last_theme_index = -1;

// The keys up to KEY_SPLASH_DARK are written in the General group and the two outline colours in
// Marks. Changing a text here leaves the value in existing profiles unread, and the page then
// falls back to its default.
const QString KEY_PROFILE_SAVE_PATH = QStringLiteral("profile_save_path");
const QString KEY_PROFILE_LOAD_PATH = QStringLiteral("profile_load_path");
const QString KEY_THEME_INDEX = QStringLiteral("theme_index");
const QString KEY_SPLASH_DARK = QStringLiteral("use_splash_screen_dark");
const QString KEY_DEFAULT_OUTLINE = QStringLiteral("default_outline_color");
const QString KEY_SELECTED_OUTLINE = QStringLiteral("selected_outline_color");
const char* const DEFAULT_OUTLINE_COLOR = "#919191";
const char* const SELECTED_OUTLINE_COLOR = "#FF0000";

// This text also serves as the mark of the dark theme, since shownTheme compares the application's
// whole style sheet with it. Set it only through this constant: a sheet differing by one character
// would no longer be recognised as dark.
const char* const DARK_STYLE_SHEET = "QLineEdit {"
                                     " background-color: #2b2b2b;"
                                     " color: lightGray;"
                                     " border: 1px solid #555;"
                                     " selection-background-color: #8e2dc5;"
                                     " selection-color: black;"
                                     " }"
                                     " QLineEdit:focus {"
                                     " background-color: #333333;"
                                     " border: 1px solid #888;"
                                     " }"
                                     " QLineEdit:disabled {"
                                     " color: #7f7f7f;"
                                     " }";

// Turns the enum value into the group name used in the profile, so reading and writing agree on
// it. Each method below opens a group with beginGroup before it touches that group's keys.
QString group(ZCore::ESettingsGroups value)
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(value);
}

// Builds the colours for the dark theme without applying them; applyTheme does that. Setting a
// role without naming a colour group sets it for active, inactive and disabled widgets alike.
QPalette darkPalette()
{
    const QColor dark(53, 53, 53);
    QPalette palette;
    palette.setColor(QPalette::Window, dark);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, dark);
    palette.setColor(QPalette::AlternateBase, dark);
    palette.setColor(QPalette::ToolTipBase, Qt::white);
    // Dark text on the white box: the tooltip is all that explains an icon.
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, dark);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::BrightText, Qt::red);
    // The same purple as the selection in the style sheet: 142, 45, 197 is #8e2dc5. Change both
    // together, or selected text in line edits will differ from the rest.
    palette.setColor(QPalette::Highlight, QColor(142, 45, 197));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    // Links light enough to read on the dark window.
    palette.setColor(QPalette::Link, QColor(110, 180, 255));
    palette.setColor(QPalette::LinkVisited, QColor(200, 150, 255));
    // A control that cannot be used must look so: its text dimmed.
    const QColor dimmed(127, 127, 127);
    // Has to follow the white text set above, because that also covered the disabled state and
    // would overwrite the dimmed colour. The value 127 matches the #7f7f7f the style sheet gives
    // disabled line edits.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, dimmed);
    return palette;
}

// The theme the application shows, told by the style sheet each theme sets;
// -1 before the first one.
int shownTheme()
{
    const QString sheet = qApp->styleSheet();
    if (sheet == QLatin1String(DARK_STYLE_SHEET))
        return 1;
    // An empty sheet counts as the light theme, as applyTheme clears the sheet for index 0. A
    // sheet set from elsewhere gives -1, which matches neither theme, so the next applyTheme with
    // 0 or 1 does its full work.
    return sheet.isEmpty() ? 0 : -1;
}

// Rich text takes its links' colour from the application's palette when
// it is set, so labels showing links set theirs again in the new palette.
void recolourLinks()
{
    const QWidgetList widgets = QApplication::allWidgets();
    // Goes through all widgets of the application, hidden ones included, and picks the labels
    // whose text contains a link tag in upper or lower case.
    for (QWidget* widget : widgets) {
        auto* label = qobject_cast<QLabel*>(widget);
        if (!label || !label->text().contains(QLatin1String("<a "), Qt::CaseInsensitive))
            continue;
        const QString text = label->text();
        // QLabel ignores a text equal to the one it already has, so the label is emptied first.
        // The text is copied before that, as clear would lose it.
        label->clear();
        label->setText(text);
    }
}

// Style, palette and style sheet of the theme, unless it is shown already:
// each of them re-polishes every widget.
void applyTheme(int index)
{
    if (index == shownTheme())
        return;
    // Index 0 is the light theme and 1 the dark one, in the order of the theme box. The style
    // sheet comes last in both branches, and it is what shownTheme reads afterwards.
    if (index == 0) {
        QApplication::setPalette(QPalette());
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        qApp->setStyleSheet(QString());
    } else if (index == 1) {
        const QPalette palette = darkPalette();
        // The application takes ownership of the style, so a new one is made at each switch and
        // none is deleted here. The palette follows the style because a change of style may reset
        // the palette.
        QApplication::setStyle(new DarkThemeStyle);
        QApplication::setPalette(palette);
        qApp->setStyleSheet(QString());
        qApp->setStyleSheet(QString::fromLatin1(DARK_STYLE_SHEET));
    } else {
        // Any other index, such as the -1 of a box without a selection, leaves the look as it was
        // and skips the link update and the log line.
        return;
    }
    recolourLinks();
    qInfo().noquote() << "PCShSettings" << QStringLiteral(">> applied theme %1").arg(index);
}

// The dialog's folder, or the one it will open in.
QString canonicalFolder(const QFileDialog* dialog, const QString& folder)
{
    // With a dialog its current directory wins, even if the user only browsed there, and the
    // folder argument is ignored. canonicalPath resolves symbolic links and gives an empty text
    // for a folder that no longer exists.
    return dialog ? dialog->directory().canonicalPath() : QDir(folder).canonicalPath();
}

// A stored colour text, or the default when it is not a plain value.
QString storedColor(const ZCore::ZSettings& settings, const QString& key, const char* fallback)
{
    // A missing key, a list or a map is not a scalar and gives the fallback. A scalar is returned
    // as written, without a check that it names a colour.
    const YAML::Node node = settings.value(key);
    if (node.IsScalar())
        return QString::fromStdString(node.Scalar());
    return QString::fromLatin1(fallback);
}

// Returns an empty text when the value is not a plain one. restoreSettings puts the result through
// its folder check before using it.
QString storedPath(const ZCore::ZSettings& settings, const QString& key)
{
    const YAML::Node node = settings.value(key);
    return node.IsScalar() ? QString::fromStdString(node.Scalar()) : QString();
}

} // namespace

PCShSettings::PCShSettings(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgController(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCShSettings"));
}

void PCShSettings::initPage()
{
    qDebug().noquote() << tag() << ">> Controller::Shared::PCShSettings::initPage..";
    // The base class goes first, and the rest needs _ui: without it the page gets neither its log
    // window nor its language list.
    APgController::initPage();
    if (!_ui)
        return;
    // Made once and kept: unloadResources leaves it alone, and slotOpenLogWindow shows this same
    // window each time.
    if (!_log_window)
        _log_window = new LogWindow(_parent);
    ZCore::MLocalization* localization = ZCore::MLocalization::instance();
    const QStringList files = localization->translationFiles();
    // Each entry shows the language's display name and carries the file path as its data.
    // slotSelectedLanguage loads by that path, while slotRetranslate finds the entry by the name,
    // so both must come from the same file.
    for (const QString& path : files)
        _ui->comb_sh_settings_lang->addItem(QIcon(), localization->languageDisplayName(path), path);
    // A combo box selects its first entry as soon as one is added. Clearing that avoids showing a
    // language that may not be the loaded one; slotRetranslate selects the right entry.
    _ui->comb_sh_settings_lang->setCurrentIndex(-1);
    // The first retranslation announces the theme the window was built in.
    const int shown = shownTheme();
    if (shown >= 0) {
        QComboBox* theme = _ui->comb_sh_settings_theme;
        // Signals are blocked so that showing the current theme does not run slotSelectedTheme,
        // which would record and announce it at this point.
        theme->blockSignals(true);
        theme->setCurrentIndex(shown);
        theme->blockSignals(false);
    }
}

// Lets the settings manager ask this page to write defaults, save or restore. The counterpart
// below must drop the same three pairs, or loading again would connect them twice and run each
// handler twice.
bool PCShSettings::loadConnections()
{
    ZCore::MSettings* settings = ZCore::MSettings::instance();
    connect(settings, &ZCore::MSettings::signalGenerateDefaultSettings, this, &PCShSettings::generateDefaultSettings);
    connect(settings, &ZCore::MSettings::signalSaveCurrentSettings, this, &PCShSettings::saveSettings);
    connect(settings, &ZCore::MSettings::signalRestoreCurrentSettings, this, &PCShSettings::restoreSettings);
    return APgController::loadConnections();
}

bool PCShSettings::unloadConnections()
{
    ZCore::MSettings* settings = ZCore::MSettings::instance();
    disconnect(settings, &ZCore::MSettings::signalGenerateDefaultSettings, this,
               &PCShSettings::generateDefaultSettings);
    disconnect(settings, &ZCore::MSettings::signalSaveCurrentSettings, this, &PCShSettings::saveSettings);
    disconnect(settings, &ZCore::MSettings::signalRestoreCurrentSettings, this, &PCShSettings::restoreSettings);
    return APgController::unloadConnections();
}

// currentIndexChanged also fires when code moves the selection, not just the user. That is why the
// places that set these two boxes to match the current state block their signals first.
bool PCShSettings::loadUIConnections()
{
    if (_ui) {
        connect(_ui->comb_sh_settings_lang, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &PCShSettings::slotSelectedLanguage);
        connect(_ui->b_sh_open_appdata, &QPushButton::released, this, &PCShSettings::slotOpenAppDataFolder);
        connect(_ui->b_sh_profile_open_log, &QPushButton::released, this, &PCShSettings::slotOpenLogWindow);
        connect(_ui->b_sh_profile_save_file, &QPushButton::released, this, &PCShSettings::slotPresetSaveFile);
        connect(_ui->b_sh_profile_load_file, &QPushButton::released, this, &PCShSettings::slotPresetLoadFile);
        connect(_ui->comb_sh_settings_theme, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &PCShSettings::slotSelectedTheme);
    }
    return APgController::loadUIConnections();
}

// Mirrors loadUIConnections pair by pair; a connection added there needs its disconnect here.
bool PCShSettings::unloadUIConnections()
{
    if (_ui) {
        disconnect(_ui->comb_sh_settings_lang, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &PCShSettings::slotSelectedLanguage);
        disconnect(_ui->b_sh_open_appdata, &QPushButton::released, this, &PCShSettings::slotOpenAppDataFolder);
        disconnect(_ui->b_sh_profile_open_log, &QPushButton::released, this, &PCShSettings::slotOpenLogWindow);
        disconnect(_ui->b_sh_profile_save_file, &QPushButton::released, this, &PCShSettings::slotPresetSaveFile);
        disconnect(_ui->b_sh_profile_load_file, &QPushButton::released, this, &PCShSettings::slotPresetLoadFile);
        disconnect(_ui->comb_sh_settings_theme, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &PCShSettings::slotSelectedTheme);
    }
    return APgController::unloadUIConnections();
}

void PCShSettings::loadResources()
{
    // The file dialogs are made on first use.
}

// Returns the one save dialog, making it on the first call. A folder restored from the profile
// before that moment was kept in _save_folder and is applied here.
QFileDialog* PCShSettings::saveDialog()
{
    if (_save_dialog)
        return _save_dialog;
    _save_dialog = new QFileDialog(_parent);
    _save_dialog->setAcceptMode(QFileDialog::AcceptSave);
    _save_dialog->setViewMode(QFileDialog::Detail);
    _save_dialog->setFileMode(QFileDialog::AnyFile);
    // Switching this option off keeps the question before an existing file is overwritten.
    _save_dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    _save_dialog->setDefaultSuffix(ZCore::MSettings::instance()->profileExtension());
    _save_dialog->setWindowModality(Qt::ApplicationModal);
    if (!_save_folder.isEmpty())
        _save_dialog->setDirectory(_save_folder);
    // finished is emitted for accepted and cancelled dialogs alike, so the handler has to test the
    // result itself.
    connect(_save_dialog, &QDialog::finished, this, &PCShSettings::slotProcessPresetSaveFile);
    // Gives the new dialog its title and filters. It works on the member, so it has to come after
    // _save_dialog is assigned.
    retranslateDialogs();
    return _save_dialog;
}

// Works like saveDialog, but accepts only an existing file. The connection to finished is made
// once here, so opening the dialog again does not handle a file twice.
QFileDialog* PCShSettings::loadDialog()
{
    if (_load_dialog)
        return _load_dialog;
    _load_dialog = new QFileDialog(_parent);
    _load_dialog->setAcceptMode(QFileDialog::AcceptOpen);
    _load_dialog->setViewMode(QFileDialog::Detail);
    _load_dialog->setFileMode(QFileDialog::ExistingFile);
    _load_dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    _load_dialog->setDefaultSuffix(QStringLiteral("yaml"));
    _load_dialog->setWindowModality(Qt::ApplicationModal);
    if (!_load_folder.isEmpty())
        _load_dialog->setDirectory(_load_folder);
    connect(_load_dialog, &QDialog::finished, this, &PCShSettings::slotProcessPresetLoadFile);
    retranslateDialogs();
    return _load_dialog;
}

// The pointers are reset so that the next request makes new dialogs. A folder merely browsed to is
// lost with its dialog; the two folder members survive and place the new ones.
void PCShSettings::unloadResources()
{
    delete _save_dialog;
    _save_dialog = nullptr;
    delete _load_dialog;
    _load_dialog = nullptr;
}

void PCShSettings::slotRetranslate()
{
    APgController::slotRetranslate();
    retranslateDialogs();
    if (_ui) {
        ZCore::MLocalization* localization = ZCore::MLocalization::instance();
        QComboBox* languages = _ui->comb_sh_settings_lang;
        // Without the block, selecting the entry of the language just loaded would call
        // slotSelectedLanguage and load it again.
        languages->blockSignals(true);
        languages->setCurrentText(localization->languageDisplayName(localization->loadedFilePath()));
        languages->blockSignals(false);
    }
}

void PCShSettings::retranslateDialogs()
{
    if (_save_dialog) {
        _save_dialog->setWindowTitle(qtTrId("ql_pgsettings_save_dialog_title"));
        applySaveDialogFilters();
    }
    if (_load_dialog) {
        _load_dialog->setWindowTitle(qtTrId("ql_pgsettings_load_dialog_title"));
        const QString filters_text = qtTrId("ql_pgsettings_preset_file_filters");
        const QStringList filters = ZCore::UtilityModules::Generics::splitFileFilters(filters_text);
        // A catalogue text without filters keeps the dialog's own.
        if (!filters.isEmpty()) {
            _load_dialog->setNameFilter(filters_text);
            // Preselects the second filter when there is one, otherwise the first: with two
            // filters value(1) gives the second, with one it falls back to first(). The emptiness
            // test above is needed because first() must not be called on an empty list.
            _load_dialog->selectNameFilter(filters.value(1, filters.first()));
        }
    }
}

// Offers just one filter when saving, the one the load dialog preselects among all of them. The
// caller must have made _save_dialog, which is not tested here.
void PCShSettings::applySaveDialogFilters()
{
    const QStringList filters =
        ZCore::UtilityModules::Generics::splitFileFilters(qtTrId("ql_pgsettings_preset_file_filters"));
    if (filters.isEmpty())
        return;
    const QString preset_filter = filters.value(1, filters.first());
    _save_dialog->setNameFilter(preset_filter);
    _save_dialog->selectNameFilter(preset_filter);
}

void PCShSettings::slotSelectedLanguage(int index)
{
    // The index is -1 when the box has no selection, and there is no path to load for it.
    Z_ASSERT(index >= 0);
    if (!_ui)
        return;
    ZCore::MLocalization::instance()->loadLanguage(_ui->comb_sh_settings_lang->itemData(index).toString());
}

void PCShSettings::slotOpenAppDataFolder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // A true result only means that the request was handed to the system; the warning appears when
    // even that failed.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ZCore::UtilityModules::Dialogs::warningWithTitle(qtTrId("ql_err_cant_request_os_open_appdata_folder") + path,
                                                         qtTrId("ql_err_warning_title"));
}

void PCShSettings::slotOpenLogWindow()
{
    if (!Z_ASSERT_PTR(_log_window))
        return;
    // show alone would leave a window that is already open behind the others, so it is also raised
    // and given the focus.
    _log_window->show();
    _log_window->raise();
    _log_window->activateWindow();
}

void PCShSettings::slotPresetSaveFile()
{
    // open returns at once; the choice arrives later in slotProcessPresetSaveFile through the
    // finished signal.
    saveDialog()->open();
}

void PCShSettings::slotProcessPresetSaveFile(int dialog_result)
{
    if (dialog_result != QDialog::Accepted || !_save_dialog) {
        qDebug().noquote() << tag() << ">> save dialog wasn't accepted";
        return;
    }
    // value(0) gives an empty path instead of an invalid access if the dialog reports no file.
    const QString path = _save_dialog->selectedFiles().value(0);
    if (ZCore::MSettings::instance()->saveSettingsToFile(path)) {
        // Only a successful save moves the remembered folder. Selecting the file as well makes the
        // next dialog start from the same name.
        _save_folder = QFileInfo(path).absoluteDir().canonicalPath();
        _save_dialog->setDirectory(_save_folder);
        _save_dialog->selectFile(path);
        return;
    }
    ZCore::UtilityModules::Dialogs::warningWithTitle(qtTrId("ql_pgsettings_cant_save_preset").arg(path),
                                                     qtTrId("ql_err_warning_title"));
}

void PCShSettings::slotPresetLoadFile()
{
    loadDialog()->open();
}

void PCShSettings::slotProcessPresetLoadFile(int dialog_result)
{
    if (dialog_result != QDialog::Accepted || !_load_dialog) {
        qDebug().noquote() << tag() << ">> load dialog wasn't accepted";
        return;
    }
    const QString path = _load_dialog->selectedFiles().value(0);
    // The folder is remembered after the load, because restoreSettings sets _load_folder from the
    // profile. Should the load run it, the folder of the chosen file still has the last word.
    ZCore::MSettings::instance()->loadSettingsFileManually(path);
    // Whatever the outcome, the next dialog opens where this file was.
    _load_folder = QFileInfo(path).absoluteDir().canonicalPath();
    _load_dialog->setDirectory(_load_folder);
    _load_dialog->selectFile(path);
}

void PCShSettings::slotSelectedTheme(int index)
{
    // Compares with the theme announced last, not the one shown. At first that is -1, so index 0
    // is announced even if the window is already light and applyTheme has nothing to do.
    if (index == g_last_theme_index)
        return;
    // Recorded before the signal goes out, so a receiver that leads back here with the same index
    // ends at the test above.
    g_last_theme_index = index;
    applyTheme(index);
    qInfo().noquote() << tag() << QStringLiteral(">> emitting signalThemeChanged(%1)").arg(index);
    emit signalThemeChanged(index);
}

// Shows the theme stored in the profile of the given device class, without announcing it or moving
// the theme box. g_last_theme_index stays as it is, so the later slotSelectedTheme from
// restoreSettings still emits the signal. No profile file means the light theme, and so does any
// stored value but 1.
void PCShSettings::applyStoredTheme(ZData::EDeviceClasses device_class)
{
    const QString path = ZCore::MSettings::instance()->currentProfilePathOf(device_class);
    int theme_index = 0;
    if (ZCore::UtilityModules::Path::isFile(path)) {
        // Read as it stands: the settings manager opens, upgrades and
        // writes the profile itself when the class is loaded, and tells
        // what is wrong with it then, once.
        ZCore::ZSettings stored(path, ZCore::ZSettings::BrokenFile::Quiet);
        stored.unbindFile();
        stored.beginGroup(group(ZCore::ESettingsGroups::General));
        theme_index = stored.value(KEY_THEME_INDEX, 0);
    }
    // Told when the profile is restored.
    applyTheme(theme_index == 1 ? 1 : 0);
}

void PCShSettings::generateDefaultSettings()
{
    qInfo().noquote() << tag() << ">> Controller::Shared::PCShSettings::generateDefaultSettings..";
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag() << ">> " + qtTrId("ql_err_cant_write_default_settings");
        return;
    }
    const QString module_dir = ZCore::MSettings::instance()->moduleDirPath();
    settings->beginGroup(group(ZCore::ESettingsGroups::General));
    // Both folders are overwritten whatever they held, unlike the outline colours below, which are
    // set only where missing. No theme is written here; readers take 0 when the key is absent.
    settings->setValue(KEY_PROFILE_SAVE_PATH, module_dir);
    settings->setValue(KEY_PROFILE_LOAD_PATH, module_dir);
    settings->endGroup();
    settings->beginGroup(group(ZCore::ESettingsGroups::Marks));
    if (!settings->contains(KEY_DEFAULT_OUTLINE))
        settings->setValue(KEY_DEFAULT_OUTLINE, DEFAULT_OUTLINE_COLOR);
    if (!settings->contains(KEY_SELECTED_OUTLINE))
        settings->setValue(KEY_SELECTED_OUTLINE, SELECTED_OUTLINE_COLOR);
    settings->endGroup();
}

void PCShSettings::saveSettings()
{
    qInfo().noquote() << tag() << ">> Controller::Shared::PCShSettings::saveSettings..";
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag() << ">> " + qtTrId("ql_err_cant_write_settings");
        return;
    }
    // The theme is taken from the box, or 0 without a page. The same number goes under both the
    // theme and the splash screen key.
    const int theme_index = _ui ? _ui->comb_sh_settings_theme->currentIndex() : 0;
    settings->beginGroup(group(ZCore::ESettingsGroups::General));
    settings->setValue(KEY_PROFILE_SAVE_PATH, canonicalFolder(_save_dialog, _save_folder));
    settings->setValue(KEY_PROFILE_LOAD_PATH, canonicalFolder(_load_dialog, _load_folder));
    settings->setValue(KEY_THEME_INDEX, theme_index);
    settings->setValue(KEY_SPLASH_DARK, theme_index);
    settings->endGroup();

    ZCore::ZSettings copy;
    // This page has no control for the outline colours, so it carries them over from a copy of the
    // current settings. If there is no copy, colours already in the target stay and only missing
    // ones get their default.
    const bool has_copy = ZCore::MSettings::instance()->copyCurrentTo(copy);
    copy.beginGroup(group(ZCore::ESettingsGroups::Marks));
    settings->beginGroup(group(ZCore::ESettingsGroups::Marks));
    if (has_copy) {
        settings->setValue(KEY_DEFAULT_OUTLINE, storedColor(copy, KEY_DEFAULT_OUTLINE, DEFAULT_OUTLINE_COLOR));
        settings->setValue(KEY_SELECTED_OUTLINE, storedColor(copy, KEY_SELECTED_OUTLINE, SELECTED_OUTLINE_COLOR));
    } else {
        if (!settings->contains(KEY_DEFAULT_OUTLINE))
            settings->setValue(KEY_DEFAULT_OUTLINE, DEFAULT_OUTLINE_COLOR);
        if (!settings->contains(KEY_SELECTED_OUTLINE))
            settings->setValue(KEY_SELECTED_OUTLINE, SELECTED_OUTLINE_COLOR);
    }
    settings->endGroup();
    // The group on the copy was opened whether or not the copy succeeded, so it is closed in both
    // cases.
    copy.endGroup();
}

void PCShSettings::restoreSettings()
{
    qInfo().noquote() << tag() << ">> Controller::Shared::PCShSettings::restoreSettings..";
    ZCore::ZSettings settings;
    // Reads from a copy of its own, and returns before any folder or theme is changed if there is
    // none.
    if (!ZCore::MSettings::instance()->copyCurrentTo(settings)) {
        qWarning().noquote() << tag() << ">> no settings loaded";
        return;
    }
    const QString module_dir = ZCore::MSettings::instance()->moduleDirPath();
    settings.beginGroup(group(ZCore::ESettingsGroups::General));
    QString save_path = storedPath(settings, KEY_PROFILE_SAVE_PATH);
    if (!ZCore::UtilityModules::Path::isDir(save_path)) {
        qWarning().noquote() << tag()
                             << ">> dir for profile_save_path cannot be accessed. Falling back to default path: "
                                    + module_dir;
        save_path = module_dir;
    }
    // Kept even when no dialog exists yet: saveDialog applies it when it makes one, and
    // saveSettings writes it back if none is ever opened.
    _save_folder = save_path;
    if (_save_dialog)
        _save_dialog->setDirectory(save_path);
    QString load_path = storedPath(settings, KEY_PROFILE_LOAD_PATH);
    if (!ZCore::UtilityModules::Path::isDir(load_path)) {
        qWarning().noquote() << tag()
                             << ">> dir for profile_load_path cannot be accessed. Falling back to default path: "
                                    + module_dir;
        load_path = module_dir;
    }
    _load_folder = load_path;
    if (_load_dialog)
        _load_dialog->setDirectory(load_path);
    int theme_index = settings.value(KEY_THEME_INDEX, 0);
    settings.endGroup();
    // The page offers the light (0) and the dark (1) theme.
    if (theme_index < 0 || theme_index > 1) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> theme_index %1 in the profile is not offered, 0 taken").arg(theme_index);
        theme_index = 0;
    }
    if (_ui) {
        QComboBox* theme = _ui->comb_sh_settings_theme;
        // The box is moved silently and the slot called directly below. Relying on the box's
        // signal would miss the case where it already stands at this index, as after initPage, and
        // the case without a page.
        theme->blockSignals(true);
        theme->setCurrentIndex(theme_index);
        theme->blockSignals(false);
    }
    // The index is 0 or 1 by now; a stored 7, for example, was logged and replaced by 0. The slot
    // does nothing if this theme was the last one announced.
    slotSelectedTheme(theme_index);
}

} // namespace Shared
} // namespace Controller
