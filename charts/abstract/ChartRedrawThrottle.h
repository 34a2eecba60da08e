#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace ZChart {
namespace Abstract {

// Lets a chart view redraw at most once per screen frame: the first request
// draws at once, requests during the following frame are merged into one
// redraw at its end.
class ChartRedrawThrottle : public QObject {
    Q_OBJECT
public:
    explicit ChartRedrawThrottle(std::function<void()> redraw, QObject* parent = nullptr);
    ~ChartRedrawThrottle() override;

    void request();
    // Drops a merged request that has not been drawn yet.
    void cancel();
    bool isPending() const { return _pending; }

    // One frame of the primary screen, in ms.
    static int frameIntervalMs();

private:
    void slotFrameEnded();

    std::function<void()> _redraw;
    QTimer _frame;
    bool _pending = false;
};

} // namespace Abstract
} // namespace ZChart
