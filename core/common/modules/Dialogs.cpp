#include "Dialogs.h"

#include "core/common/ZConstants.h"
#include "core/common/modules/UI.h"

#include <QApplication>
#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

namespace ZCore {
namespace UtilityModules {
namespace Dialogs {

namespace {

QMutex& hookMutex()
{
    static QMutex mutex;
    return mutex;
}

TestHook& hookSlot()
{
    static TestHook hook;
    return hook;
}

TestHook currentHook()
{
    QMutexLocker lock(&hookMutex());
    return hookSlot();
}

// Texts of the warning boxes held back by the open batches of this thread,
// the innermost last.
QList<QStringList>& warningBatches()
{
    thread_local QList<QStringList> batches;
    return batches;
}

QString logLine(const QString& title, const QString& text)
{
    return Constants::FMT_DIALOG_LOG.arg(title, text);
}

// Widgets need a QApplication; without one (a console run, or after it is
// gone) there is nothing to show the box on.
bool canShowWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QMessageBox::StandardButton showModal(const BoxRequest& request)
{
    if (const TestHook hook = currentHook())
        return hook(request);
    if (!canShowWidgets())
        return QMessageBox::NoButton;
    switch (request.icon) {
    case QMessageBox::Critical:
        return QMessageBox::critical(request.parent, request.title, request.text, request.buttons,
                                     QMessageBox::NoButton);
    case QMessageBox::Information:
        return QMessageBox::information(request.parent, request.title, request.text, request.buttons,
                                        QMessageBox::NoButton);
    case QMessageBox::Question:
        return QMessageBox::question(request.parent, request.title, request.text, request.buttons,
                                     QMessageBox::NoButton);
    case QMessageBox::Warning:
    case QMessageBox::NoIcon:
        break;
    }
    return QMessageBox::warning(request.parent, request.title, request.text, request.buttons,
                                QMessageBox::NoButton);
}

void logResult(const QString& title, QMessageBox::StandardButton button)
{
    qWarning().noquote() << logLine(title, QStringLiteral(">> dialog result: ")) << QMessageBox::StandardButtons(button);
}

QMessageBox::StandardButton modalBox(QMessageBox::Icon icon, const QString& text, const QString& title,
                                     QMessageBox::StandardButtons buttons, QWidget* parent)
{
    switch (icon) {
    case QMessageBox::Information:
        qInfo().noquote() << logLine(title, text);
        break;
    case QMessageBox::Question:
    case QMessageBox::Warning:
        qWarning().noquote() << logLine(title, text);
        break;
    case QMessageBox::Critical:
    case QMessageBox::NoIcon:
        break;
    }
    if (icon == QMessageBox::Warning && !warningBatches().isEmpty()) {
        warningBatches().last().append(stripLogMarkers(text));
        return QMessageBox::Ok;
    }
    BoxRequest request;
    request.icon = icon;
    request.title = title;
    request.text = stripLogMarkers(text);
    request.buttons = buttons;
    request.modal = true;
    request.parent = parent;
    const QMessageBox::StandardButton result = showModal(request);
    logResult(title, result);
    return result;
}

void nonModalBox(QMessageBox::Icon icon, const QString& text, const QString& title, QWidget* parent)
{
    BoxRequest request;
    request.icon = icon;
    request.title = title;
    request.text = stripLogMarkers(text);
    request.buttons = QMessageBox::Ok;
    request.modal = false;
    request.parent = parent;

    const TestHook hook = currentHook();
    QMessageBox* box = nullptr;
    if (!hook && canShowWidgets()) {
        box = new QMessageBox(icon, request.title, request.text, request.buttons, parent,
                              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        box->setModal(false);
        box->setAttribute(Qt::WA_DeleteOnClose);
    }

    if (icon == QMessageBox::Information)
        qInfo().noquote() << logLine(title, text);
    else
        qWarning().noquote() << logLine(title, text);

    if (hook)
        hook(request);
    else if (box)
        UI::showAndDeleteOnFinish(box);
}

QString criticalTitle()
{
    //% "Critical error"
    return qtTrId("ql_err_critical_title");
}

QString fatalTitle()
{
    //% "Fatal error"
    return qtTrId("ql_err_fatal_title");
}

QString warningTitle()
{
    //% "Warning"
    return qtTrId("ql_err_warning_title");
}

} // namespace

TestHook setTestHook(TestHook hook)
{
    QMutexLocker lock(&hookMutex());
    TestHook previous = std::move(hookSlot());
    hookSlot() = std::move(hook);
    return previous;
}

bool hasTestHook()
{
    QMutexLocker lock(&hookMutex());
    return static_cast<bool>(hookSlot());
}

QString stripLogMarkers(const QString& text)
{
    if (text.startsWith(QLatin1String("<<")))
        return text.mid(2).trimmed();
    const int marker = text.indexOf(QLatin1String(">>"));
    if (marker >= 0)
        return text.mid(marker + 2).trimmed();
    return text.trimmed();
}

void beginWarningBatch()
{
    warningBatches().append(QStringList());
}

QStringList endWarningBatch()
{
    return warningBatches().isEmpty() ? QStringList() : warningBatches().takeLast();
}

QMessageBox::StandardButton criticalWithTitle(const QString& text, const QString& title, QWidget* parent)
{
    return modalBox(QMessageBox::Critical, text, title, QMessageBox::Ok, parent);
}

QMessageBox::StandardButton critical(const QString& text, QWidget* parent)
{
    return criticalWithTitle(text, criticalTitle(), parent);
}

QMessageBox::StandardButton fatal(const QString& text, QWidget* parent)
{
    return criticalWithTitle(text, fatalTitle(), parent);
}

QMessageBox::StandardButton information(const QString& text, const QString& title, QWidget* parent)
{
    return modalBox(QMessageBox::Information, text, title, QMessageBox::Ok, parent);
}

QMessageBox::StandardButton question(const QString& text, const QString& title, QWidget* parent)
{
    return modalBox(QMessageBox::Question, text, title, QMessageBox::Yes | QMessageBox::No, parent);
}

QMessageBox::StandardButton warningWithTitle(const QString& text, const QString& title, QWidget* parent)
{
    return modalBox(QMessageBox::Warning, text, title, QMessageBox::Ok, parent);
}

QMessageBox::StandardButton warning(const QString& text, QWidget* parent)
{
    return warningWithTitle(text, warningTitle(), parent);
}

void informationNonModal(const QString& text, const QString& title, QWidget* parent)
{
    nonModalBox(QMessageBox::Information, text, title, parent);
}

void warningNonModalWithTitle(const QString& text, const QString& title, QWidget* parent)
{
    nonModalBox(QMessageBox::Warning, text, title, parent);
}

void warningNonModal(const QString& text, QWidget* parent)
{
    warningNonModalWithTitle(text, warningTitle(), parent);
}

} // namespace Dialogs
} // namespace UtilityModules
} // namespace ZCore
