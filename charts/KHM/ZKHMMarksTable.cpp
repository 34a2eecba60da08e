/*
 * Shows the read-outs of all marks as text over the plot and places the minimum and maximum marks.
 * Store signals announce new marks, whose own signals are then connected here. An updated mark
 * causes all marks to be placed again and the text rewritten, whereas a moved one only has the
 * text rewritten. The view must have its marks store before the table is built, since the pointer
 * is fetched once in the constructor.
 */
#include "ZKHMMarksTable.h"

#include "charts/KHM/AKHMMarkMove.h"
#include "charts/KHM/AKHMMarkProcess.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/ZKHMMark.h"
#include "charts/KHM/ZKHMMarksStore.h"
#include "core/common/ZAssert.h"
#include "core/managers/MLocalization.h"

#include <QChart>
#include <QLabel>
#include <QXYSeries>

namespace ZChart {
namespace KHM {

ZKHMMarksTable::ZKHMMarksTable(ZKHMChartView* chart_view)
    : AMarksTable(QStringLiteral("ZChart::KHM::ZKHMMarksTable"))
    , _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
    _marks_store = _chart_view ? _chart_view->getMarksStore() : nullptr;
    Z_ASSERT_PTR(_marks_store);
    buildLayout(QMargins(3, 3, 3, 3));
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &ZKHMMarksTable::slotLangLoaded);
    // Without a store the table still exists with its layout, but stays without marks and text.
    if (!_marks_store)
        return;
    connect(_marks_store, &ZKHMMarksStore::signalBecameEmpty, this, &ZKHMMarksTable::slotMarksListBecameEmpty);
    connect(_marks_store, &ZKHMMarksStore::signalCreated, this, &ZKHMMarksTable::slotMarkCreated);
    connect(_marks_store, &ZKHMMarksStore::signalRemoving, this, &ZKHMMarksTable::slotMarkRemoving);
}

ZKHMMarksTable::~ZKHMMarksTable() = default;

QString ZKHMMarksTable::tag() const
{
    return QStringLiteral("ZKHMMarksTable");
}

void ZKHMMarksTable::updateText()
{
    QString text;
    for (int i = 0; _marks_store && i < _marks_store->count(); ++i) {
        if (const AKHMMarkProcess* process = _marks_store->getMark(i)->getProcess())
            text += process->tableLine();
    }
    setReadouts(text.trimmed());
    // The new text may need a different size, so the table is fitted again after each rewrite.
    updateGeometry();
}

void ZKHMMarksTable::updateGeometry()
{
    if (!_chart_view)
        return;
    const QtCharts::QChart* chart = _chart_view->chart();
    // An empty plot area cannot hold the table, so the view's own rectangle, reduced by the
    // margins, is used instead.
    if (chart && chart->plotArea().width() > 0.0 && chart->plotArea().height() > 0.0)
        fitToPlot(chart->mapRectToScene(chart->plotArea()));
    else
        fitToPlot(QRectF(_chart_view->rect()).adjusted(_vertical_margin, _vertical_margin, -_right_margin,
                                                       -_vertical_margin));
}

// Returns -1 for an empty series or another type. The comparison is strict, so the first of equal
// points wins: for levels 3, 1, 1, 5 the minimum is index 1 and the maximum index 3.
int ZKHMMarksTable::autoIndexOnSeries(const QVector<QPointF>& points, EKHMMarkType type)
{
    if (points.isEmpty() || (type != EKHMMarkType::MIN_VALUE && type != EKHMMarkType::MAX_VALUE))
        return -1;
    const bool lowest = type == EKHMMarkType::MIN_VALUE;
    int best = 0;
    for (int i = 1; i < points.size(); ++i) {
        const double y = points.at(i).y();
        if (lowest ? y < points.at(best).y() : y > points.at(best).y())
            best = i;
    }
    return best;
}

// The result tells whether the mark is of an automatic type, not whether it moved: it is true even
// when there are no points and the mark stays where it was.
bool ZKHMMarksTable::placeAutoMark(ZKHMMark* mark) const
{
    const EKHMMarkType type = mark->getType();
    if (type != EKHMMarkType::MIN_VALUE && type != EKHMMarkType::MAX_VALUE)
        return false;
    const quint16 series_idx = mark->getSeriesIndex();
    // Any series but the live one is searched in full on each call; the live scan uses the indices
    // the view already holds, minimum first and maximum second.
    if (series_idx != 0) {
        const QtCharts::QXYSeries* series = _chart_view->getSeries(series_idx);
        const int index = series ? autoIndexOnSeries(series->pointsVector(), type) : -1;
        if (index >= 0)
            mark->getMove()->setIndex(index);
        return true;
    }
    const QtCharts::QXYSeries* live = _chart_view->getSeries(0);
    const QVector<QPair<int, int>>& min_max = _chart_view->getMinMaxIndices();
    if (live && live->count() > 0 && !min_max.isEmpty())
        mark->getMove()->setIndex(type == EKHMMarkType::MIN_VALUE ? min_max.at(0).first : min_max.at(0).second);
    return true;
}

// Reached from slotMarkUpdated, so nothing called in this loop may emit a mark's signalUpdated, or
// the two would call each other without end.
void ZKHMMarksTable::updateAutoMarks()
{
    for (int i = 0; _chart_view && _marks_store && i < _marks_store->count(); ++i) {
        ZKHMMark* mark = _marks_store->getMark(i);
        placeAutoMark(mark);
        mark->getMove()->moveBySteps(0);
    }
    updateText();
    emit signalMarksUpdatedPos();
}

void ZKHMMarksTable::updateMarksOnRangeChange()
{
    for (int i = 0; _chart_view && _marks_store && i < _marks_store->count(); ++i) {
        ZKHMMark* mark = _marks_store->getMark(i);
        // A mark placed by hand keeps its frequency and looks up its point again, because old
        // indices may not fit the new range.
        if (!placeAutoMark(mark))
            mark->getMove()->syncToValue();
    }
}

void ZKHMMarksTable::slotLangLoaded()
{
    updateText();
}

void ZKHMMarksTable::slotMarkUpdated()
{
    updateAutoMarks();
}

void ZKHMMarksTable::slotMarkChangedPos()
{
    updateText();
}

void ZKHMMarksTable::slotMarkCreated(int new_mark_index)
{
    // The index is checked against the store before use, as getMark does no check of its own.
    if (_marks_store && new_mark_index >= 0 && new_mark_index < _marks_store->count()) {
        ZKHMMark* mark = _marks_store->getMark(new_mark_index);
        connect(mark, &ZKHMMark::signalUpdated, this, &ZKHMMarksTable::slotMarkUpdated);
        connect(mark, &ZKHMMark::signalChangedPos, this, &ZKHMMarksTable::slotMarkChangedPos);
    }
    updateText();
    // Undoes the hiding done when the last mark left.
    show();
}

void ZKHMMarksTable::slotMarkRemoving(int)
{
    updateText();
}

void ZKHMMarksTable::slotMarksListBecameEmpty()
{
    hide();
}

} // namespace KHM
} // namespace ZChart
