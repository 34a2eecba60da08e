#include "ZWBQMarksTable.h"

#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/AWBQMarkMove.h"
#include "charts/WBQ/AWBQMarkProcess.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "core/common/ZAssert.h"
#include "core/managers/MLocalization.h"
#include "core/managers/stm/ZSettings.h"

#include <QDebug>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ZChart {
namespace WBQ {

namespace {

const char* const kFontSizeNote = "Point size of font used in marks table";
constexpr quint16 DEFAULT_FONT_SIZE = 9;

} // namespace

ZWBQMarksTable::ZWBQMarksTable(ZWBQChartView* chart_view)
    : QWidget(nullptr)
    , _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
    _marks_store = _chart_view ? _chart_view->getMarksStore() : nullptr;
    Z_ASSERT_PTR(_marks_store);
    hide();
    _font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    _font.setStyleHint(QFont::TypeWriter);
    _font.setPointSize(_font_size);
    buildLayout();
    connectSignals();
}

ZWBQMarksTable::~ZWBQMarksTable()
{
    delete _label;
}

QString ZWBQMarksTable::tag() const
{
    return QStringLiteral("ZWBQMarksTable");
}

void ZWBQMarksTable::buildLayout()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    setStyleSheet(QStringLiteral("border: none; background-color: rgba(0, 0, 0, 0);"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 4px }"));
    grid->addWidget(scroll, 0, 0);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(3, 3, 0, 3);
    _label = new QLabel(content);
    _label->setStyleSheet(QStringLiteral("background-color: transparent"));
    _label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(_label);
    scroll->setWidget(content);
    applyTheme(_theme_index);
    applyFontSize();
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
    _font.setPointSize(_font_size);
    _label->setFont(_font);
    setFixedWidth(QFontMetrics(_font).horizontalAdvance(QString(22, QLatin1Char('w'))));
}

void ZWBQMarksTable::applyTheme(int theme_index)
{
    _theme_index = theme_index;
    QPalette palette = _label->palette();
    palette.setColor(QPalette::WindowText, theme_index == 0 ? Qt::black : Qt::white);
    _label->setPalette(palette);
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
    _label->setText(text.trimmed());
    _label->adjustSize();
    setFixedHeight(heightFor(_label->height()));
}

void ZWBQMarksTable::updateHeight()
{
    setFixedHeight(heightFor(_label->height()));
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

void ZWBQMarksTable::generateDefaultSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::WBQ::ZWBQMarksTable::generateDefaultSettings..";
    settings.setValue(QStringLiteral("marks_table_font_size_NOTE"), kFontSizeNote);
    settings.setValue(QStringLiteral("marks_table_font_size"), DEFAULT_FONT_SIZE);
}

void ZWBQMarksTable::saveSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::WBQ::ZWBQMarksTable::saveSettings..";
    settings.setValue(QStringLiteral("marks_table_font_size_NOTE"), kFontSizeNote);
    settings.setValue(QStringLiteral("marks_table_font_size"), _font_size);
}

void ZWBQMarksTable::restoreSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::WBQ::ZWBQMarksTable::restoreSettings..";
    _font_size = settings.value<quint16>(QStringLiteral("marks_table_font_size"), DEFAULT_FONT_SIZE);
    applyFontSize();
}

} // namespace WBQ
} // namespace ZChart
