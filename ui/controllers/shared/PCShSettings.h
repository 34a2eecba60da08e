#pragma once

#include "core/common/EDeviceClasses.h"
#include "core/common/ISettingsRestorable.h"
#include "ui/controllers/abstract/APgController.h"

#include <QPointer>

class LogWindow;
class QFileDialog;

namespace Controller {
namespace Shared {

// The Settings page: language, light or dark theme, the application-data
// folder, and the export and import of the current settings profile. Keeps
// the dialogs' folders, the theme and the marks' outline colours in the
// profile of the active device class.
class PCShSettings : public Controller::Abstract::APgController, public ZCore::ISettingsRestorable {
    Q_OBJECT
public:
    PCShSettings(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);

    void initPage() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;

    // Applies the theme the class's profile holds (light without one), so
    // that windows and pages are built in it: restyling them all once they
    // stand is a large part of a start-up. The first restore then finds it
    // applied and only announces it.
    static void applyStoredTheme(ZData::EDeviceClasses device_class);

    // Made on first use: building file dialogs is a large part of a
    // start-up, and most runs never open them.
    QFileDialog* saveDialog();
    QFileDialog* loadDialog();

signals:
    void signalThemeChanged(int themeIndex);

public slots:
    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

    void slotRetranslate() override;
    void slotSelectedLanguage(int index);
    void slotOpenAppDataFolder();
    void slotOpenLogWindow();
    void slotPresetSaveFile();
    void slotProcessPresetSaveFile(int dialog_result);
    void slotPresetLoadFile();
    void slotProcessPresetLoadFile(int dialog_result);
    void slotSelectedTheme(int index);

private:
    void applySaveDialogFilters();
    void retranslateDialogs();

    // The one log window, made with the page at start-up so that it holds
    // the lines of the whole run; a child of the main window.
    QPointer<LogWindow> _log_window;
    QFileDialog* _save_dialog = nullptr;
    QFileDialog* _load_dialog = nullptr;
    // The dialogs' folders, also while the dialogs are not made.
    QString _save_folder;
    QString _load_folder;
};

} // namespace Shared
} // namespace Controller
