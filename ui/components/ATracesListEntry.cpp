/*
 * Builds a pooled traces-list row and runs its save dialog from opening to the chosen path.
 * build() creates the dialog first, then lets the family fetch its dependencies, then makes the
 * widgets and connects them. The save button opens the dialog without blocking, and its finished
 * signal brings the result to slotProcessSaveFile, which hands the path to the family's
 * saveTraceTo. Methods that use the dialog or the row's widgets outside construction check them
 * for null, so a row can exist before build() or without a dialog.
 */
#include "ATracesListEntry.h"

#include "core/common/modules/Generics.h"
#include "core/common/modules/UI.h"
#include "core/managers/MLocalization.h"
#include "core/managers/stm/ZSettings.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace Ui {
namespace Components {

ATracesListEntry::ATracesListEntry(int pool_index, const QString& tag)
    : QWidget(nullptr)
    , _pool_index(pool_index)
    , _tag(tag)
{
}

// The dialog has no parent, so nothing else would delete it. On a row that was never built the
// pointers are null and deleting them does nothing.
ATracesListEntry::~ATracesListEntry()
{
    delete _action_button;
    delete _save_button;
    delete _name_label;
    delete _row_layout;
    delete _save_dialog;
}

// Kept out of the constructor because it calls virtual methods, among them the pure virtual
// defaultSuffix. Run it once per row: a second run would overwrite the pointers that the
// destructor deletes.
void ATracesListEntry::build()
{
    _save_dialog = new QFileDialog(nullptr, QString(), QString(), QString());
    _save_dialog->setAcceptMode(QFileDialog::AcceptSave);
    _save_dialog->setViewMode(QFileDialog::Detail);
    _save_dialog->setFileMode(QFileDialog::AnyFile);
    // With this option off the dialog asks before it accepts an existing file name.
    _save_dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    _save_dialog->setDefaultSuffix(defaultSuffix());
    _save_dialog->setWindowModality(Qt::ApplicationModal);
    initDependencies();
    initWidgets();
    initConnections();
}

void ATracesListEntry::initWidgets()
{
    _row_layout = new QHBoxLayout();
    _row_layout->setContentsMargins(0, 0, 0, 0);
    _row_layout->setSpacing(6);
    setLayout(_row_layout);

    _action_button = new QPushButton(this);
    _action_button->setObjectName(QStringLiteral("action_button"));
    _action_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _action_button->setIconSize(QSize(28, 28));
    _action_button->setIcon(ZCore::UtilityModules::UI::loadIcon(QStringLiteral(":/ui/remove")));
    _row_layout->addWidget(_action_button);

    _name_label = new QLabel(this);
    _name_label->setObjectName(QStringLiteral("name_label"));
    _name_label->setTextFormat(Qt::PlainText);
    _name_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _name_label->setStyleSheet(QStringLiteral("font-size: 14pt"));
    _row_layout->addWidget(_name_label);

    _save_button = new QPushButton(this);
    _save_button->setObjectName(QStringLiteral("save_button"));
    _save_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _save_button->setIconSize(QSize(28, 28));
    _save_button->setIcon(ZCore::UtilityModules::UI::loadIcon(QStringLiteral(":/ui/save")));
    _row_layout->addWidget(_save_button);
    // Stays hidden until showTrace reports a trace that did not come from a file.
    _save_button->hide();
}

void ATracesListEntry::initConnections()
{
    connect(_action_button, &QPushButton::released, this, &ATracesListEntry::slotUiActionButtonPressed);
    connect(_save_button, &QPushButton::released, this, &ATracesListEntry::slotUiSaveFilePressed);
    if (_save_dialog)
        connect(_save_dialog, &QFileDialog::finished, this, &ATracesListEntry::slotProcessSaveFile);
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &ATracesListEntry::slotRetranslate);
}

void ATracesListEntry::showTrace(const QString& name, bool loaded_from_file)
{
    if (_name_label)
        _name_label->setText(name);
    if (_save_button)
        _save_button->setVisible(!loaded_from_file);
}

void ATracesListEntry::offerOneFormat(const char* filters_tr_id)
{
    if (!_save_dialog)
        return;
    // A text that splits into fewer than two entries leaves the dialog's filters as they were; the
    // check also keeps at(1) within the list.
    const QStringList entries = ZCore::UtilityModules::Generics::splitFileFilters(qtTrId(filters_tr_id));
    if (entries.size() < 2)
        return;
    _save_dialog->setNameFilter(entries.at(1));
    _save_dialog->selectNameFilter(entries.at(1));
}

void ATracesListEntry::resetForReuse()
{
    // -1 stands for no bound trace. The save button needs no reset, since showTrace sets its
    // visibility for the next trace.
    _trace_index = -1;
    if (_name_label)
        _name_label->clear();
    hide();
}

void ATracesListEntry::restoreSettings(ZCore::ZSettings& settings)
{
    // Rows without a save dialog (the charts pages') have nothing to restore.
    if (_save_dialog)
        _save_dialog->setDirectory(settings.value(QStringLiteral("trace_save_path"), ""));
}

void ATracesListEntry::slotUiSaveFilePressed()
{
    if (_save_dialog)
        _save_dialog->open();
}

void ATracesListEntry::slotProcessSaveFile(int dialog_result)
{
    // finished is emitted for a cancelled dialog as well, so the result has to be checked before a
    // path is read.
    if (dialog_result != QDialog::Accepted) {
        qDebug().noquote() << tag() << ">> save dialog wasn't accepted";
        return;
    }
    if (!_save_dialog)
        return;
    // value(0) gives an empty path for an empty selection, where at(0) would assert.
    const QString path = _save_dialog->selectedFiles().value(0);
    saveTraceTo(path);
    // Saved or not, the next save starts where the user looked.
    _save_dialog->setDirectory(QFileInfo(path).absoluteDir().canonicalPath());
    // Comes after setDirectory so that the last file name is offered again in that folder.
    _save_dialog->selectFile(path);
}

void ATracesListEntry::slotRetranslate()
{
    if (!_save_dialog)
        return;
    _save_dialog->setWindowTitle(qtTrId("ql_pgtrace_save_dialog_title"));
    // Filter texts are translated, so a language change has to set them again along with the
    // title.
    applySaveFilters();
}

} // namespace Components
} // namespace Ui
