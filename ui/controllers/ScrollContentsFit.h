#pragma once

#include <QObject>

class QScrollArea;
class QWidget;

namespace Controller {

// Keeps the contents of a page's resizable scroll area laid out at the
// contents' own size. A page laid out while hidden gets its contents'
// resize when it shows; the scroll area answers that resize by resizing the
// contents again for its vertical bar, and the older size then reaches the
// contents' layout last: the rows stayed as wide as the panel, under the bar.
class ScrollContentsFit : public QObject {
    Q_OBJECT
public:
    // Watches the contents of each resizable scroll area on the page.
    static void install(QWidget* page);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScrollContentsFit(QWidget* contents);
    void fit();

    QWidget* const _contents;
    bool _queued = false;
};

} // namespace Controller
