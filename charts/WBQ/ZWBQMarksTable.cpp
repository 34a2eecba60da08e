#include "ZWBQMarksTable.h"

#include "charts/WBQ/ZWBQChartView.h"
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

void ZWBQMarksTable::updateMarksOnScan()
{
    updateText();
    emit signalMarksUpdatedPos();
}

void ZWBQMarksTable::resyncMarks() {}

int ZWBQMarksTable::heightFor(int label_height) const
{
    const int view_height = _chart_view ? _chart_view->height() : 0;
    return qMax(0, qMin(view_height - 2 * _vertical_margin, label_height + 6));
}

void ZWBQMarksTable::updateText()
{
    _label->setText(QString().trimmed());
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

void ZWBQMarksTable::slotMarkCreated(int)
{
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
