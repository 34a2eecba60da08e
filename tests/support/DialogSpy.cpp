#include "DialogSpy.h"

#include <QMutexLocker>
#include <QThread>

namespace TestSupport {

namespace Dialogs = ZCore::UtilityModules::Dialogs;

DialogSpy::DialogSpy(QMessageBox::StandardButton default_answer)
    : _default_answer(default_answer)
{
    _previous_hook = Dialogs::setTestHook([this](const BoxRequest& request) { return answer(request); });
}

DialogSpy::~DialogSpy()
{
    Dialogs::setTestHook(std::move(_previous_hook));
}

QMessageBox::StandardButton DialogSpy::answer(const BoxRequest& request)
{
    QMutexLocker lock(&_mutex);
    _requests.append(request);
    _threads.append(QThread::currentThread());
    if (!_answers.isEmpty())
        return _answers.dequeue();
    if (_default_answer != QMessageBox::NoButton)
        return _default_answer;
    return request.buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
}

void DialogSpy::enqueueAnswer(QMessageBox::StandardButton answer)
{
    QMutexLocker lock(&_mutex);
    _answers.enqueue(answer);
}

void DialogSpy::setDefaultAnswer(QMessageBox::StandardButton answer)
{
    QMutexLocker lock(&_mutex);
    _default_answer = answer;
}

QList<DialogSpy::BoxRequest> DialogSpy::requests() const
{
    QMutexLocker lock(&_mutex);
    return _requests;
}

QList<QThread*> DialogSpy::threads() const
{
    QMutexLocker lock(&_mutex);
    return _threads;
}

int DialogSpy::count() const
{
    QMutexLocker lock(&_mutex);
    return _requests.size();
}

DialogSpy::BoxRequest DialogSpy::last() const
{
    QMutexLocker lock(&_mutex);
    return _requests.isEmpty() ? BoxRequest() : _requests.last();
}

void DialogSpy::clear()
{
    QMutexLocker lock(&_mutex);
    _requests.clear();
    _threads.clear();
}

} // namespace TestSupport
