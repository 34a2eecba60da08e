#include "ZWBQMarksTable.h"

#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/AWBQMarkMove.h"
#include "charts/WBQ/AWBQMarkProcess.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "core/common/ZAssert.h"
#include "core/managers/MLocalization.h"

#include <QDebug>
#include <QFontMetrics>
#include <QLabel>

namespace ZChart {
namespace WBQ {

ZWBQMarksTable::ZWBQMarksTable(ZWBQChartView* chart_view)
    : AMarksTable(QStringLiteral("ZChart::WBQ::ZWBQMarksTable"))
    , _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
    _marks_store = _chart_view ? _chart_view->getMarksStore() : nullptr;
    Z_ASSERT_PTR(_marks_store);
    buildLayout(QMargins(3, 3, 0, 3));
    connectSignals();
}

ZWBQMarksTable::~ZWBQMarksTable() = default;

QString ZWBQMarksTable::tag() const
{
    return QStringLiteral("ZWBQMarksTable");
}

void ZWBQMarksTable::connectSignals()
{
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &ZWBQMarksTable::slotLangLoaded);
    if (!_marks_store)
        return;
    connect(_marks_store, &ZWBQMarksStore::signalBecameEmpty, this, &ZWBQMarksTable::slotMarksListBecameEmpty);
    connect(_marks_store, &ZWBQMarksStore::signalCreated, this, &ZWBQMarksTable::slotMarkCreated);
    connect(_marks_store, &ZWBQMarksStore::signalRemoving, this, &ZWBQMarksTable::slotMarkRemoving);
}

void ZWBQMarksTable::applyFontSize()
{
    AMarksTable::applyFontSize();
    setFixedWidth(QFontMetrics(getFont()).horizontalAdvance(QString(22, QLatin1Char('w'))));
}

// Automatic marks take their series' peak or extremum; a series without an
// entry in the lists leaves the mark where it is.
bool ZWBQMarksTable::placeAutoMark(ZWBQMark* mark, QVector<QVector<int>>& peaks,
                                   const QVector<QPair<int, int>>& min_max)
{
    const int series_idx = mark->getSeriesIndex();
    switch (mark->getType()) {
    case EWBQMarkType::DTF_PEAK:
        if (series_idx < peaks.size() && !peaks[series_idx].isEmpty())
            mark->moveStrategy()->setIndex(peaks[series_idx].takeFirst());
        return true;
    case EWBQMarkType::MIN_VALUE:
        if (series_idx < min_max.size())
            mark->moveStrategy()->setIndex(min_max.at(series_idx).first);
        return true;
    case EWBQMarkType::MAX_VALUE:
        if (series_idx < min_max.size())
            mark->moveStrategy()->setIndex(min_max.at(series_idx).second);
        return true;
    default: return false;
    }
}

void ZWBQMarksTable::updateMarksOnScan()
{
    if (_chart_view && _marks_store) {
        QVector<QVector<int>> peaks = _chart_view->peakIndicesList();
        const QVector<QPair<int, int>>& min_max = _chart_view->minMaxIndicesList();
        for (int i = 0; i < _marks_store->count(); ++i) {
            ZWBQMark* mark = _marks_store->mark(i);
            const int old_index = mark->moveStrategy()->getIndex();
            placeAutoMark(mark, peaks, min_max);
            mark->moveStrategy()->moveBySteps(0);
            if (mark->moveStrategy()->getIndex() != old_index)
                mark->notifyChangedPos();
        }
    }
    updateText();
    emit signalMarksUpdatedPos();
}

void ZWBQMarksTable::resyncMarks()
{
    if (!_chart_view || !_marks_store)
        return;
    QVector<QVector<int>> peaks = _chart_view->peakIndicesList();
    const QVector<QPair<int, int>> min_max = _chart_view->minMaxIndicesList();
    for (int i = 0; i < _marks_store->count(); ++i) {
        ZWBQMark* mark = _marks_store->mark(i);
        if (!placeAutoMark(mark, peaks, min_max))
            mark->moveStrategy()->syncToValue();
    }
}

int ZWBQMarksTable::heightFor(int label_height) const
{
    const int view_height = _chart_view ? _chart_view->height() : 0;
    return qMax(0, qMin(view_height - 2 * _vertical_margin, label_height + 6));
}

void ZWBQMarksTable::updateText()
{
    QString text;
    for (int i = 0; _marks_store && i < _marks_store->count(); ++i) {
        if (const AWBQMarkProcess* process = _marks_store->mark(i)->processStrategy())
            text += process->tableLine();
    }
    label()->setText(text.trimmed());
    label()->adjustSize();
    setFixedHeight(heightFor(label()->height()));
}

void ZWBQMarksTable::updateHeight()
{
    setFixedHeight(heightFor(label()->height()));
}

void ZWBQMarksTable::updatePos()
{
    if (_chart_view)
        move(_chart_view->width() - _right_margin - width(), _vertical_margin);
}

void ZWBQMarksTable::slotLangLoaded()
{
    updateText();
}

void ZWBQMarksTable::slotMarkUpdated()
{
    updateMarksOnScan();
}

void ZWBQMarksTable::slotMarkChangedPos()
{
    updateText();
}

void ZWBQMarksTable::slotMarkCreated(int new_mark_index)
{
    if (ZWBQMark* mark = _marks_store ? _marks_store->mark(new_mark_index) : nullptr) {
        connect(mark, &ZWBQMark::signalUpdated, this, &ZWBQMarksTable::slotMarkUpdated);
        connect(mark, &ZWBQMark::signalChangedPos, this, &ZWBQMarksTable::slotMarkChangedPos);
    }
    updateText();
    show();
}

void ZWBQMarksTable::slotMarkRemoving(int)
{
    updateText();
}

void ZWBQMarksTable::slotMarksListBecameEmpty()
{
    hide();
}

} // namespace WBQ
} // namespace ZChart
