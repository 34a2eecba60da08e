#pragma once

#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"

#include <QApplication>
#include <QLineSeries>
#include <QMouseEvent>
#include <QTest>

// The pointer on a WBQ chart view, as a user moves it: QTest's press,
// release and double click on the viewport. A drag's move is sent as a
// plain event, since QTest moves a widget's pointer through the cursor,
// which an offscreen window does not follow.
namespace MarkPointer {

inline QPoint viewPosOfValue(const ZChart::WBQ::ZWBQChartView* view, const QPointF& value)
{
    QtCharts::QChart* chart = view->chart();
    const QPointF scene = chart->mapToScene(chart->mapToPosition(value, view->getLiveSeries()));
    return view->mapFromScene(scene);
}

inline QPoint viewPosOfPoint(const ZChart::WBQ::ZWBQChartView* view, quint16 series_idx, int point_idx)
{
    return viewPosOfValue(view, view->chartPointAt(series_idx, point_idx));
}

inline void doubleClick(ZChart::WBQ::ZWBQChartView* view, const QPoint& pos)
{
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

// A press on the mark's triangle, a move to pos with the left button held,
// and the release there.
inline void drag(ZChart::WBQ::ZWBQChartView* view, const ZChart::WBQ::ZWBQMark* mark, const QPoint& pos)
{
    const QPoint grip = view->mapFromScene(mark->scenePos() + QPointF(0.0, -8.0));
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, grip);
    QMouseEvent move(QEvent::MouseMove, pos, view->viewport()->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

} // namespace MarkPointer
