#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <initializer_list>

namespace Controller {

// Keeps a page's controls that send commands disabled while no link to an
// instrument is open. The page's own rules go on setting the controls as
// before: what they last asked for is kept (as the widget's own enabled
// state) and applied when a link opens, so a control is usable only when
// both its rules and the link allow it.
class LinkGate : public QObject {
    Q_OBJECT
public:
    explicit LinkGate(QObject* parent = nullptr);
    ~LinkGate() override;

    void add(std::initializer_list<QWidget*> widgets);
    // Whether a link opened and has not closed since.
    static bool isLinkOpen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    // Disables the widget but keeps its own enabled state for the link's
    // return.
    static void holdDisabled(QWidget* widget);

    QVector<QPointer<QWidget>> _widgets;
    bool _open = false;
};

} // namespace Controller
