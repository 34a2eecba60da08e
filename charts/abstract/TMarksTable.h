#pragma once

#include "charts/WBQ/EWBQMarkType.h"
#include "charts/abstract/AMarksTable.h"
#include "core/common/ZAssert.h"
#include "core/managers/MLocalization.h"

#include <QChart>
#include <QLabel>
#include <QPair>
#include <QVector>

namespace ZChart {
namespace Abstract {

// The read-out panel in the top-right corner of the plot of a chart view
// whose marks know a frequency and a DTF axis: one block of text per mark,
// shown while the view has marks; it places the DTF-peak, minimum and
// maximum marks from the view's per-series lists. Table declares signalMarksUpdatedPos
// and tag(); View gives getMarksStore, peakIndicesList and
// minMaxIndicesList; Store and Mark are the family's.
template <typename Table, typename View, typename Store, typename Mark>
class TMarksTable : public AMarksTable {
public:
    // Automatic marks go to their places, every mark follows its index;
    // text rebuilt.
    void updateMarks();
    // Marks re-placed after a range change.
    void resyncMarks();
    // Both follow the view's plot area.
    void updatePos() { fitToPlot(plotRect()); }
    void updateHeight() { fitToPlot(plotRect()); }
    void updateText();

    void slotLangLoaded() { updateText(); }
    void slotMarkUpdated() { updateMarks(); }
    void slotMarkChangedPos() { updateText(); }
    void slotMarkCreated(int new_mark_index);
    void slotMarkRemoving(int) { updateText(); }
    void slotMarksListBecameEmpty() { hide(); }

    // An automatic mark takes its series' next peak or its extremum; a
    // series without an entry in the lists, or without a peak left, leaves
    // the mark where it is. False for a mark placed by hand.
    static bool placeAutoMark(Mark* mark, QVector<QVector<int>>& peaks, const QVector<QPair<int, int>>& min_max);

protected:
    TMarksTable(View* chart_view, const QString& qualified_name);

    View* _chart_view = nullptr;
    Store* _marks_store = nullptr;

private:
    Table& self() { return static_cast<Table&>(*this); }
    // The plot area in the view's scene; the view less its margins while
    // the chart has none.
    QRectF plotRect() const
    {
        if (!_chart_view)
            return QRectF();
        const QtCharts::QChart* chart = _chart_view->chart();
        if (chart && chart->plotArea().width() > 0.0 && chart->plotArea().height() > 0.0)
            return chart->mapRectToScene(chart->plotArea());
        return QRectF(_chart_view->rect()).adjusted(_vertical_margin, _vertical_margin, -_right_margin,
                                                    -_vertical_margin);
    }
};

template <typename Table, typename View, typename Store, typename Mark>
TMarksTable<Table, View, Store, Mark>::TMarksTable(View* chart_view, const QString& qualified_name)
    : AMarksTable(qualified_name)
    , _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
    _marks_store = _chart_view ? _chart_view->getMarksStore() : nullptr;
    Z_ASSERT_PTR(_marks_store);
    buildLayout(QMargins(3, 3, 0, 3));
    QObject::connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
                     [this] { slotLangLoaded(); });
    if (!_marks_store)
        return;
    QObject::connect(_marks_store, &Store::signalBecameEmpty, this, [this] { slotMarksListBecameEmpty(); });
    QObject::connect(_marks_store, &Store::signalCreated, this, [this](int index) { slotMarkCreated(index); });
    QObject::connect(_marks_store, &Store::signalRemoving, this, [this](int index) { slotMarkRemoving(index); });
}

template <typename Table, typename View, typename Store, typename Mark>
bool TMarksTable<Table, View, Store, Mark>::placeAutoMark(Mark* mark, QVector<QVector<int>>& peaks,
                                                        const QVector<QPair<int, int>>& min_max)
{
    const int series_idx = mark->getSeriesIndex();
    switch (mark->getType()) {
    case WBQ::EWBQMarkType::DTF_PEAK:
        if (series_idx < peaks.size() && !peaks[series_idx].isEmpty())
            mark->moveStrategy()->setIndex(peaks[series_idx].takeFirst());
        return true;
    case WBQ::EWBQMarkType::MIN_VALUE:
        if (series_idx < min_max.size())
            mark->moveStrategy()->setIndex(min_max.at(series_idx).first);
        return true;
    case WBQ::EWBQMarkType::MAX_VALUE:
        if (series_idx < min_max.size())
            mark->moveStrategy()->setIndex(min_max.at(series_idx).second);
        return true;
    default: return false;
    }
}

template <typename Table, typename View, typename Store, typename Mark>
void TMarksTable<Table, View, Store, Mark>::updateMarks()
{
    if (_chart_view && _marks_store) {
        QVector<QVector<int>> peaks = _chart_view->peakIndicesList();
        const QVector<QPair<int, int>> min_max = _chart_view->minMaxIndicesList();
        for (int i = 0; i < _marks_store->count(); ++i) {
            Mark* mark = _marks_store->mark(i);
            const int old_index = mark->moveStrategy()->getIndex();
            placeAutoMark(mark, peaks, min_max);
            mark->moveStrategy()->moveBySteps(0);
            if (mark->moveStrategy()->getIndex() != old_index)
                mark->notifyChangedPos();
        }
    }
    updateText();
    emit self().signalMarksUpdatedPos();
}

template <typename Table, typename View, typename Store, typename Mark>
void TMarksTable<Table, View, Store, Mark>::resyncMarks()
{
    if (!_chart_view || !_marks_store)
        return;
    QVector<QVector<int>> peaks = _chart_view->peakIndicesList();
    const QVector<QPair<int, int>> min_max = _chart_view->minMaxIndicesList();
    for (int i = 0; i < _marks_store->count(); ++i) {
        Mark* mark = _marks_store->mark(i);
        if (!placeAutoMark(mark, peaks, min_max))
            mark->moveStrategy()->syncToValue();
    }
}

template <typename Table, typename View, typename Store, typename Mark>
void TMarksTable<Table, View, Store, Mark>::updateText()
{
    QString text;
    for (int i = 0; _marks_store && i < _marks_store->count(); ++i) {
        if (const auto* process = _marks_store->mark(i)->processStrategy())
            text += process->tableLine();
    }
    setReadouts(text.trimmed());
    fitToPlot(plotRect());
}

template <typename Table, typename View, typename Store, typename Mark>
void TMarksTable<Table, View, Store, Mark>::slotMarkCreated(int new_mark_index)
{
    if (Mark* mark = _marks_store ? _marks_store->mark(new_mark_index) : nullptr) {
        QObject::connect(mark, &Mark::signalUpdated, this, [this] { slotMarkUpdated(); });
        QObject::connect(mark, &Mark::signalChangedPos, this, [this] { slotMarkChangedPos(); });
    }
    updateText();
    show();
}

} // namespace Abstract
} // namespace ZChart
