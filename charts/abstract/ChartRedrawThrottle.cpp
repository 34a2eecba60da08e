#include "ChartRedrawThrottle.h"

#include <QGuiApplication>
#include <QScreen>

namespace ZChart {
namespace Abstract {

ChartRedrawThrottle::ChartRedrawThrottle(std::function<void()> redraw, QObject* parent)
    : QObject(parent)
    , _redraw(std::move(redraw))
{
    _frame.setSingleShot(true);
    _frame.setInterval(frameIntervalMs());
    connect(&_frame, &QTimer::timeout, this, &ChartRedrawThrottle::slotFrameEnded);
}

ChartRedrawThrottle::~ChartRedrawThrottle() = default;

int ChartRedrawThrottle::frameIntervalMs()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double rate = screen ? screen->refreshRate() : 60.0;
    return rate >= 1.0 ? qMax(1, int(1000.0 / rate)) : 16;
}

void ChartRedrawThrottle::request()
{
    if (_frame.isActive()) {
        _pending = true;
        return;
    }
    _redraw();
    _frame.start();
}

void ChartRedrawThrottle::cancel()
{
    _frame.stop();
    _pending = false;
}

void ChartRedrawThrottle::slotFrameEnded()
{
    if (!_pending)
        return;
    _pending = false;
    _redraw();
    _frame.start();
}

} // namespace Abstract
} // namespace ZChart
