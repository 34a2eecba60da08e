/*
 * Lays the contents of resizable scroll areas out again after they were resized. The event filter
 * only queues fit(), which then compares the layout's geometry with the room the contents really
 * have and corrects it if they differ.
 */
#include "ScrollContentsFit.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>

namespace Controller {

ScrollContentsFit::ScrollContentsFit(QWidget* contents)
    : QObject(contents)
    , _contents(contents)
{
    contents->installEventFilter(this);
}

void ScrollContentsFit::install(QWidget* page)
{
    if (!page)
        return;
    for (const QScrollArea* area : page->findChildren<QScrollArea*>()) {
        // The watcher is a direct child of the contents, so a second install() finds it and adds
        // no other, and it is destroyed with them.
        if (area->widgetResizable() && area->widget() && !area->widget()->findChild<ScrollContentsFit*>(
                                                             QString(), Qt::FindDirectChildrenOnly))
            new ScrollContentsFit(area->widget());
    }
}

bool ScrollContentsFit::eventFilter(QObject* watched, QEvent* event)
{
    // The resize that overtook an older one has been handled by the time
    // the older one is; look once both are done.
    if (watched == _contents && event->type() == QEvent::Resize && !_queued) {
        // Several resizes in a row share one queued fit().
        _queued = true;
        QMetaObject::invokeMethod(this, &ScrollContentsFit::fit, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void ScrollContentsFit::fit()
{
    _queued = false;
    QLayout* layout = _contents->layout();
    const QRect room = _contents->contentsRect();
    if (layout && layout->geometry() != room)
        layout->setGeometry(room);
}

} // namespace Controller
