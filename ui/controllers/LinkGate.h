#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <initializer_list>

namespace Controller {

// Keeps a page's controls that command the instrument disabled while it
// cannot take them: no link is open, or the start-up still reads and
// restores what they would set (MDevice::isDeviceReady), which would
// replace what the user did meanwhile. The page's own rules go on setting
// the controls as before: what they last asked for is kept (as the
// widget's own enabled state) and applied when the gate opens, so a control
// is usable only when both its rules and the gate allow it.
class LinkGate : public QObject {
    Q_OBJECT
public:
    // When a control is held disabled.
    enum class EHold {
        // Until the instrument is ready: no link, or its start-up still runs.
        UntilReady,
        // While no link is open: the start-up replaces nothing it does.
        WithoutLink,
        // While a start-up runs: a setting the start-up may replace, which
        // needs no instrument otherwise.
        DuringStartup,
    };

    explicit LinkGate(QObject* parent = nullptr);
    ~LinkGate() override;

    void add(std::initializer_list<QWidget*> widgets, EHold hold = EHold::UntilReady);
    // Whether a link opened and has not closed since.
    static bool isLinkOpen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Gated {
        QPointer<QWidget> widget;
        EHold hold = EHold::UntilReady;
    };

    void apply();
    static bool holds(EHold hold);
    const Gated* find(const QObject* widget) const;
    // Disables the widget but keeps its own enabled state for the gate's
    // opening.
    static void holdDisabled(QWidget* widget);

    QVector<Gated> _widgets;
};

} // namespace Controller
