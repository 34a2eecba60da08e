#include "WBQTracesListEntry.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/Generics.h"
#include "core/common/modules/UI.h"
#include "core/managers/MLocalization.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"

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
namespace WBQ {

using ZData::WBQ::EWBQScanChannels;

WBQTracesListEntry::WBQTracesListEntry(int pool_index)
    : QWidget(nullptr)
    , _pool_index(pool_index)
    , _tag(QStringLiteral("WBQTracesListEntry"))
{
}

WBQTracesListEntry::~WBQTracesListEntry()
{
    delete _action_button;
    delete _save_button;
    delete _name_label;
    delete _row_layout;
    delete _save_dialog;
}

void WBQTracesListEntry::build()
{
    _save_dialog = new QFileDialog(nullptr, QString(), QString(), QString());
    _save_dialog->setAcceptMode(QFileDialog::AcceptSave);
    _save_dialog->setViewMode(QFileDialog::Detail);
    _save_dialog->setFileMode(QFileDialog::AnyFile);
    _save_dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    _save_dialog->setDefaultSuffix(QStringLiteral("s2p"));
    _save_dialog->setWindowModality(Qt::ApplicationModal);
    initDependencies();
    initWidgets();
    initConnections();
}

void WBQTracesListEntry::initDependencies()
{
    _traces_service = ZData::WBQ::Services::traces();
    if (Z_ASSERT_PTR(_traces_service)) {
        _traces_store = _traces_service->getTracesStore();
        Z_ASSERT_PTR(_traces_store);
    }
}

void WBQTracesListEntry::initWidgets()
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
    // Names come from file names, which may hold markup characters.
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
    _save_button->hide();
}

void WBQTracesListEntry::initConnections()
{
    connect(_action_button, &QPushButton::released, this, &WBQTracesListEntry::slotUiActionButtonPressed);
    connect(_save_button, &QPushButton::released, this, &WBQTracesListEntry::slotUiSaveFilePressed);
    if (_save_dialog)
        connect(_save_dialog, &QFileDialog::finished, this, &WBQTracesListEntry::slotProcessSaveFile);
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &WBQTracesListEntry::slotRetranslate);
}

void WBQTracesListEntry::setTraceData(ZData::WBQ::TrM::WBQTraceData* trace_data)
{
    if (_trace_data)
        disconnect(_trace_data, &ZData::WBQ::TrM::WBQTraceData::signalSavedMemoryFile, this,
                   &WBQTracesListEntry::slotSavedMemoryFile);
    if (!trace_data)
        return;
    _trace_data = trace_data;
    connect(_trace_data, &ZData::WBQ::TrM::WBQTraceData::signalSavedMemoryFile, this,
            &WBQTracesListEntry::slotSavedMemoryFile);
    applySaveFilters();
    if (_name_label)
        _name_label->setText(_trace_data->getName());
    if (_save_button)
        _save_button->setVisible(!_trace_data->isLoadedFromFile());
}

void WBQTracesListEntry::resetForReuse()
{
    _trace_index = -1;
    if (_name_label)
        _name_label->clear();
    hide();
    _trace_data = nullptr;
}

void WBQTracesListEntry::restoreSettings(ZCore::ZSettings& settings)
{
    // Rows without a save dialog (the charts page's) have nothing to restore.
    if (_save_dialog)
        _save_dialog->setDirectory(settings.value(QStringLiteral("trace_save_path"), ""));
}

void WBQTracesListEntry::slotUiActionButtonPressed()
{
    if (_trace_index != -1 && _traces_store)
        _traces_store->removeTrace(_trace_index);
}

void WBQTracesListEntry::slotUiSaveFilePressed()
{
    if (_save_dialog)
        _save_dialog->open();
}

void WBQTracesListEntry::slotProcessSaveFile(int dialog_result)
{
    if (dialog_result != QDialog::Accepted) {
        qDebug().noquote() << tag() << ">> save dialog wasn't accepted";
        return;
    }
    if (!_save_dialog)
        return;
    const QString path = _save_dialog->selectedFiles().value(0);
    if (_traces_service && _trace_data)
        _traces_service->saveTraceToFile(_trace_data, path);
    // Saved or not, the next save starts where the user looked.
    _save_dialog->setDirectory(QFileInfo(path).absoluteDir().canonicalPath());
    _save_dialog->selectFile(path);
}

void WBQTracesListEntry::slotSavedMemoryFile()
{
    setTraceData(_trace_data);
}

void WBQTracesListEntry::slotRetranslate()
{
    if (!_save_dialog)
        return;
    _save_dialog->setWindowTitle(qtTrId("ql_pgtrace_save_dialog_title"));
    applySaveFilters();
}

void WBQTracesListEntry::applySaveFilters()
{
    if (!_save_dialog || !_trace_data)
        return;
    const QStringList entries =
        ZCore::UtilityModules::Generics::splitFileFilters(qtTrId("ql_pgtrace_trace_wbq_file_filters"));
    if (entries.isEmpty())
        return;
    // Entry 0 (all files) is never offered.
    QStringList chosen;
    switch (_trace_data->getEffectiveChannel()) {
    case EWBQScanChannels::S11:
        chosen = entries.mid(1, 1);
        break;
    case EWBQScanChannels::S21:
        chosen = entries.mid(2, 1);
        break;
    default:
        chosen = entries.mid(1);
        break;
    }
    if (chosen.isEmpty())
        return;
    _save_dialog->setNameFilter(chosen.join(QStringLiteral(";;")));
    _save_dialog->selectNameFilter(chosen.last());
}

} // namespace WBQ
} // namespace Components
} // namespace Ui
