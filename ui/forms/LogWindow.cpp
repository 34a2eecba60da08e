/*
 * Shows log lines in a text view and saves them to a file the user picks. Lines arrive through
 * slotNewMessage() while the record check box is checked; that slot also enables the clear and
 * save buttons, which clearing disables again. Saving takes two steps: slotSaveHistory() opens one
 * reused dialog, and the dialog's finished signal carries the result to slotProcessSaveHistory(),
 * which has the file written. The window is fitted to the screen when shown and again when its
 * frame margins change.
 */
#include "LogWindow.h"

#include "core/common/modules/Generics.h"
#include "core/common/modules/UI.h"
#include "core/managers/Logger.h"
#include "core/managers/MLocalization.h"
#include "ui_LogWindow.h"

#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QTextStream>

LogWindow::LogWindow(QWidget* parent) : QDialog(parent), _ui(new Ui::LogWindow)
{
    _ui->setupUi(this);

    _save_dialog = new QFileDialog(this);
    _save_dialog->setAcceptMode(QFileDialog::AcceptSave);
    _save_dialog->setFileMode(QFileDialog::AnyFile);
    _save_dialog->setViewMode(QFileDialog::Detail);
    _save_dialog->setDefaultSuffix(QStringLiteral("log"));
    // With this option off the dialog asks before taking an existing file, which matters because
    // writeHistory() truncates it.
    _save_dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    _save_dialog->setWindowModality(Qt::WindowModal);

    connect(_ui->b_save_history, &QAbstractButton::clicked, this, &LogWindow::slotSaveHistory);
    connect(_ui->b_clear_history, &QAbstractButton::clicked, this, &LogWindow::slotClearHistory);
    connect(_ui->cb_enable_record, &QCheckBox::stateChanged, this, &LogWindow::slotToggleEnableRecord);
    // finished comes for a cancelled dialog as well as an accepted one, so the slot has to test
    // the result.
    connect(_save_dialog, &QDialog::finished, this, &LogWindow::slotProcessSaveHistory);
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &LogWindow::slotRetranslate);

    slotRetranslate();
    // Called by hand because the check box got its state in setupUi(), before the signal was
    // connected.
    slotToggleEnableRecord();
}

LogWindow::~LogWindow()
{
    delete _ui;
}

QString LogWindow::tag() const
{
    static const QString the_tag = QStringLiteral("LogWindow");
    return the_tag;
}

void LogWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The form's size does not fit a small screen, where the button row
    // would open below its edge.
    fitIntoScreen();
}

bool LogWindow::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // A window manager frames the window after it is shown, and moves or
    // resizes it as it does: fitted again once the frame is known.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible()
        && frameMargins() != _fitted_frame)
        fitIntoScreen();
    return handled;
}

// QRect's right() and bottom() are one less than left + width and top + height, but both
// rectangles share that offset, so the differences are exact: a frame at left 100 around a client
// area at left 108 gives a left margin of 8.
QMargins LogWindow::frameMargins() const
{
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

void LogWindow::fitIntoScreen()
{
    // Stored before the fit, since fitting may move or resize the window and so enter event()
    // again; the margins then compare equal and the fitting does not repeat itself.
    _fitted_frame = frameMargins();
    ZCore::UtilityModules::UI::fitWindowIntoScreen(this);
}

void LogWindow::slotRetranslate()
{
    _ui->retranslateUi(this);
    _save_dialog->setWindowTitle(qtTrId("ql_log_save_dialog_title"));
    const QString filters = qtTrId("ql_log_file_filters");
    _save_dialog->setNameFilter(filters);
    const QStringList split = ZCore::UtilityModules::Generics::splitFileFilters(filters);
    if (split.size() >= 2)
        _save_dialog->selectNameFilter(split.at(1));
}

void LogWindow::slotNewMessage(const QString& new_message)
{
    _ui->te_log_history->append(new_message);
    _ui->b_clear_history->setEnabled(true);
    _ui->b_save_history->setEnabled(true);
}

void LogWindow::slotClearHistory()
{
    _ui->te_log_history->clear();
    _ui->b_clear_history->setEnabled(false);
    _ui->b_save_history->setEnabled(false);
}

void LogWindow::slotSaveHistory()
{
    if (_ui->te_log_history->document()->isEmpty())
        return;
    _save_dialog->open();
}

void LogWindow::slotProcessSaveHistory(int dialog_result)
{
    if (dialog_result != QDialog::Accepted) {
        qDebug().noquote() << tag() << ">> save dialog wasn't accepted";
        return;
    }
    const QStringList files = _save_dialog->selectedFiles();
    if (!files.isEmpty())
        writeHistory(files.constFirst());
}

void LogWindow::writeHistory(const QString& path)
{
    // Not in text mode: line feeds stay line feeds.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCritical().noquote() << tag() << ">> " + qtTrId("ql_err_log_cant_create_file") + path;
        return;
    }
    // Declared after the file, so it is destroyed first and flushes its buffer while the file is
    // still open.
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream.setGenerateByteOrderMark(false);
    stream << _ui->te_log_history->toPlainText();
}

// Always dropped first, so that toggling never doubles the lines.
void LogWindow::slotToggleEnableRecord()
{
    disconnect(ZCore::Logger::instance(), &ZCore::Logger::signalNewMessage, this, &LogWindow::slotNewMessage);
    if (_ui->cb_enable_record->checkState() == Qt::Checked)
        connect(ZCore::Logger::instance(), &ZCore::Logger::signalNewMessage, this, &LogWindow::slotNewMessage);
}
