#include "AChartView.h"

#include <QAbstractAxis>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPen>
#include <QResizeEvent>

namespace ZChart {
namespace Abstract {

namespace {

struct TThemeColors {
    QColor background;
    QColor plot_area;
    QColor text;
    QColor grid;
};

TThemeColors themeColors(bool light)
{
    return light ? TThemeColors{Qt::white, Qt::white, Qt::black, QColor(200, 200, 200)}
                 : TThemeColors{QColor(42, 42, 42), QColor(32, 32, 32), Qt::white, QColor(80, 80, 80)};
}

} // namespace

AChartView::AChartView(QWidget* parent)
    : QtCharts::QChartView(parent)
{
}

AChartView::~AChartView()
{
    delete _selection_rect;
}

QString AChartView::tag() const
{
    return QStringLiteral("AChartView");
}

void AChartView::initViewPolicies()
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void AChartView::initComponents()
{
    _selection_rect = new QGraphicsRectItem();
    _selection_rect->setPen(QPen(QBrush(Qt::red), 4));
    _selection_rect->hide();
    _selection_rect->setZValue(1);
    _selection_rect->setAcceptHoverEvents(false);
    _selection_rect->setAcceptTouchEvents(false);
    _selection_rect->setAcceptedMouseButtons(Qt::NoButton);
    scene()->addItem(_selection_rect);
    _selection_rect->setRect(scene()->sceneRect());
    setupChart();
}

void AChartView::destroyComponents()
{
    if (_selection_rect) {
        scene()->removeItem(_selection_rect);
        delete _selection_rect;
        _selection_rect = nullptr;
    }
    releaseChart();
}

void AChartView::setupChart() {}

void AChartView::releaseChart() {}

void AChartView::selectView()
{
    _selected = true;
    if (_selection_rect)
        _selection_rect->show();
    emit signalWasSelected();
}

bool AChartView::load()
{
    if (!AService::load())
        return false;
    // A repeated load keeps the components of the first one.
    if (!_selection_rect)
        initComponents();
    return switchOn();
}

bool AChartView::unload()
{
    if (!switchOff())
        return false;
    destroyComponents();
    AService::unload();
    hide();
    return true;
}

void AChartView::setSelected(bool selected)
{
    _selected = selected;
    if (_selection_rect)
        _selection_rect->setVisible(selected);
}

void AChartView::slotThemeChanged(int theme_index)
{
    QtCharts::QChart* the_chart = chart();
    if (!the_chart || (theme_index != 0 && theme_index != 1))
        return;
    const TThemeColors colors = themeColors(theme_index == 0);
    the_chart->setBackgroundBrush(QBrush(colors.background, Qt::SolidPattern));
    the_chart->setPlotAreaBackgroundBrush(QBrush(colors.plot_area, Qt::SolidPattern));
    the_chart->setPlotAreaBackgroundVisible(true);
    the_chart->setTitleBrush(QBrush(colors.text, Qt::SolidPattern));
    const QList<QtCharts::QAbstractAxis*> axes = the_chart->axes();
    for (QtCharts::QAbstractAxis* axis : axes) {
        axis->setLabelsBrush(QBrush(colors.text, Qt::SolidPattern));
        axis->setTitleBrush(QBrush(colors.text, Qt::SolidPattern));
        axis->setLinePenColor(colors.text);
        axis->setGridLineColor(colors.grid);
    }
}

QColor AChartView::plotAreaColor(int theme_index)
{
    if (theme_index != 0 && theme_index != 1)
        return QColor();
    return themeColors(theme_index == 0).plot_area;
}

void AChartView::mousePressEvent(QMouseEvent* event)
{
    QtCharts::QChartView::mousePressEvent(event);
    selectView();
}

void AChartView::mouseMoveEvent(QMouseEvent* event)
{
    QtCharts::QChartView::mouseMoveEvent(event);
}

void AChartView::resizeEvent(QResizeEvent* event)
{
    if (scene())
        scene()->setSceneRect(0, 0, event->size().width(), event->size().height());
    QtCharts::QChartView::resizeEvent(event);
    if (_selection_rect)
        _selection_rect->setRect(scene()->sceneRect());
}

} // namespace Abstract
} // namespace ZChart
