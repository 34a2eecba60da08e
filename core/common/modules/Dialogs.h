#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Message boxes shown to the user. Every box shows its text without the log
// markers (stripLogMarkers) and logs itself as "[ title ] text"; modal boxes
// also log the button that closed them.
namespace ZCore {
namespace UtilityModules {
namespace Dialogs {

// One box as it would be shown; handed to the test hook instead of a real box.
struct BoxRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;                        // as shown
    QString text;                         // as shown (markers stripped)
    QMessageBox::StandardButtons buttons; // offered buttons
    bool modal = true;
    QWidget* parent = nullptr;
};

// While a hook is installed no QMessageBox is built or shown: the hook gets
// the request and its answer is the pressed button (ignored for non-modal
// boxes). Logging is the same with or without a hook. An empty function
// removes the hook; the hook installed before is returned. The hook runs on
// the thread that asked for the box.
using TestHook = std::function<QMessageBox::StandardButton(const BoxRequest&)>;
TestHook setTestHook(TestHook hook);
bool hasTestHook();

// The text after a leading "<<" or else after the first ">>", trimmed;
// a text without markers, trimmed.
QString stripLogMarkers(const QString& text);

// Modal boxes; they return the pressed button.
QMessageBox::StandardButton criticalWithTitle(const QString& text, const QString& title,
                                              QWidget* parent = nullptr);
QMessageBox::StandardButton critical(const QString& text, QWidget* parent = nullptr);
QMessageBox::StandardButton fatal(const QString& text, QWidget* parent = nullptr);
QMessageBox::StandardButton information(const QString& text, const QString& title,
                                        QWidget* parent = nullptr);
QMessageBox::StandardButton question(const QString& text, const QString& title,
                                     QWidget* parent = nullptr);
QMessageBox::StandardButton warningWithTitle(const QString& text, const QString& title,
                                             QWidget* parent = nullptr);
QMessageBox::StandardButton warning(const QString& text, QWidget* parent = nullptr);

// Between beginWarningBatch and endWarningBatch on one thread, the modal
// warning boxes are logged but not shown: endWarningBatch returns their
// texts (markers stripped) in order, for the caller to show as one box.
// Batches nest; each end returns what came since its own begin.
void beginWarningBatch();
QStringList endWarningBatch();

// Non-modal boxes: shown, deleted when closed; the call returns at once.
void informationNonModal(const QString& text, const QString& title, QWidget* parent = nullptr);
void warningNonModalWithTitle(const QString& text, const QString& title, QWidget* parent = nullptr);
void warningNonModal(const QString& text, QWidget* parent = nullptr);

} // namespace Dialogs
} // namespace UtilityModules
} // namespace ZCore
