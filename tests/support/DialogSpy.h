#pragma once

#include "core/common/modules/Dialogs.h"

#include <QList>
#include <QMessageBox>
#include <QMutex>
#include <QQueue>

class QThread;

namespace TestSupport {

// Replaces every message box by a record while it lives: installs the
// Dialogs test hook, records each request (with the thread that asked) and
// answers with the next queued button, else with the default answer. The
// default answer NoButton means "closed like Escape": Ok for an Ok box, No
// for a Yes/No box. The hook installed before is restored at destruction.
class DialogSpy {
public:
    using BoxRequest = ZCore::UtilityModules::Dialogs::BoxRequest;

    explicit DialogSpy(QMessageBox::StandardButton default_answer = QMessageBox::NoButton);
    ~DialogSpy();
    DialogSpy(const DialogSpy&) = delete;
    DialogSpy& operator=(const DialogSpy&) = delete;

    void enqueueAnswer(QMessageBox::StandardButton answer);
    void setDefaultAnswer(QMessageBox::StandardButton answer);

    QList<BoxRequest> requests() const;
    // The thread each request came from, in the same order.
    QList<QThread*> threads() const;
    int count() const;
    BoxRequest last() const;
    void clear();

private:
    QMessageBox::StandardButton answer(const BoxRequest& request);

    mutable QMutex _mutex;
    QList<BoxRequest> _requests;
    QList<QThread*> _threads;
    QQueue<QMessageBox::StandardButton> _answers;
    QMessageBox::StandardButton _default_answer;
    ZCore::UtilityModules::Dialogs::TestHook _previous_hook;
};

} // namespace TestSupport
