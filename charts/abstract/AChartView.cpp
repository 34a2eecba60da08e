/*
 * Builds what the chart views share: a red selection frame laid over the scene, theme colouring,
 * and helpers that make and take apart a chart with its axes and series. Loading starts the
 * service, creates the frame, calls the chart hook and switches the view on; unloading runs the
 * other way, starting with the switch-off. The frame pointer also tells whether components exist,
 * so code that can run before loading or after unloading tests it first.
 */
#include "AChartView.h"

#include "charts/abstract/AxisTickFit.h"

#include "core/common/EChartArrangeCorners.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ISettingsRestorable.h"
#include "core/managers/MSettings.h"
#include "core/managers/SettingsRequests.h"
#include "core/managers/stm/ZSettings.h"

#include <QAbstractAxis>
#include <QDebug>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QResizeEvent>
#include <QValueAxis>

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
    // AMarksTable paints its panel in these same plot area colours, white and (32, 32, 32), with
    // alpha 200, so a change here needs the same change there.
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
    // The scene still exists here, because the base class goes after this body, and a deleted item
    // leaves its scene by itself. After destroyComponents the pointer is null and this does
    // nothing.
    delete _selection_rect;
}

QString AChartView::tag() const
{
    return QStringLiteral("AChartView");
}

void AChartView::initViewPolicies()
{
    // With an ignored size hint the layout may shrink a view as far as its cell demands.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void AChartView::initComponents()
{
    _selection_rect = new QGraphicsRectItem();
    // The pen is centred on the scene's edge, so about 2 of its 4 pixels fall inside the view.
    _selection_rect->setPen(QPen(QBrush(Qt::red), 4));
    _selection_rect->hide();
    _selection_rect->setZValue(1);
    _selection_rect->setAcceptHoverEvents(false);
    _selection_rect->setAcceptTouchEvents(false);
    // The frame covers the whole scene; if it took buttons, presses would stop at it and never
    // reach the chart below.
    _selection_rect->setAcceptedMouseButtons(Qt::NoButton);
    scene()->addItem(_selection_rect);
    _selection_rect->setRect(scene()->sceneRect());
    setupChart();
}

void AChartView::destroyComponents()
{
    if (_selection_rect) {
        // Removing the item hands its ownership back from the scene, so it is deleted here. The
        // null pointer lets a later load build the components again.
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
    // The flag is set before the signal, so a directly connected slot already sees this view as
    // selected. The signal goes out on each call, also for a view selected before.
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
    // A refused switch-off ends the unload with the components and the service still in place.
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
    // Qt Charts leaves the plot area's background hidden by default, and its brush would not show
    // without this.
    the_chart->setPlotAreaBackgroundVisible(true);
    the_chart->setTitleBrush(QBrush(colors.text, Qt::SolidPattern));
    // Only axes already in the chart are coloured; ones added later keep their colours until the
    // next theme call.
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
    // The scene takes the new size first, since the frame below is set from the scene's rectangle.
    if (scene())
        scene()->setSceneRect(0, 0, event->size().width(), event->size().height());
    QtCharts::QChartView::resizeEvent(event);
    if (_selection_rect)
        _selection_rect->setRect(scene()->sceneRect());
}

QString AChartView::cornerTextOf(int chart_arrange)
{
    if (chart_arrange < 0 || chart_arrange > 3)
        return QString::number(chart_arrange);
    return ZCore::EnumPrinter<ZCommon::EChartArrangeCorners>::toString(ZCommon::EChartArrangeCorners(chart_arrange));
}

QString AChartView::viewTag(const char* class_name) const
{
    return QStringLiteral("%1 [ %2 ]").arg(QLatin1String(class_name), cornerText());
}

QVector<QMetaObject::Connection> AChartView::connectSettingsRequests(ZCore::ISettingsRestorable* target)
{
    // The namespace is needed: the bare name would find this member and hide the free function.
    return ZCore::connectSettingsRequests(this, target);
}

void AChartView::disconnectAll(QVector<QMetaObject::Connection>& connections)
{
    for (const QMetaObject::Connection& connection : qAsConst(connections))
        disconnect(connection);
    connections.clear();
}

ZCore::ZSettings* AChartView::writableSettings(const char* error_text_id) const
{
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings)
        qCritical().noquote() << tag() << ">> " + qtTrId(error_text_id);
    return settings;
}

bool AChartView::copyCurrentSettings(ZCore::ZSettings& settings) const
{
    if (ZCore::MSettings::instance()->copyCurrentTo(settings))
        return true;
    qWarning().noquote() << tag() << ">> no settings loaded";
    return false;
}

QtCharts::QChart* AChartView::installOwnChart()
{
    QtCharts::QChart* initial = chart();
    auto* own = new QtCharts::QChart();
    new AxisTickFit(own);
    setChart(own);
    // The old chart is deleted only after setChart has replaced it and given its ownership back;
    // earlier, the view would still point to it.
    delete initial;
    return own;
}

void AChartView::prepareOwnChart(QtCharts::QChart*& chart)
{
    if (!chart)
        chart = installOwnChart();
    // The theme sets fonts too, so it comes before the frame, whose 18 pixel title it would
    // otherwise overwrite.
    chart->setTheme(QtCharts::QChart::ChartThemeDark);
    applyChartFrame(chart);
}

void AChartView::addValueAxes(QtCharts::QChart* chart, QtCharts::QValueAxis*& x_axis, QtCharts::QValueAxis*& y_axis,
                              int x_ticks, int y_ticks)
{
    // The pointers are overwritten, so axes they already hold must go through releaseAxes first.
    x_axis = new QtCharts::QValueAxis();
    y_axis = new QtCharts::QValueAxis();
    QFont axis_font = x_axis->titleFont();
    axis_font.setPixelSize(16);
    x_axis->setTitleFont(axis_font);
    y_axis->setTitleFont(axis_font);
    // The count is kept on the axis as a wish, which AxisTickFit can lower and later bring back.
    // With 11 asked and room for 7, it shows 6, as 5 steps divide the asked 10 evenly.
    AxisTickFit::askTickCount(x_axis, x_ticks);
    AxisTickFit::askTickCount(y_axis, y_ticks);
    chart->addAxis(x_axis, Qt::AlignBottom);
    chart->addAxis(y_axis, Qt::AlignLeft);
}

void AChartView::applyChartFrame(QtCharts::QChart* chart)
{
    chart->setAnimationOptions(QtCharts::QChart::NoAnimation);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    QFont title_font = chart->titleFont();
    // In a chart with an AxisTickFit this is the full size: at 240 pixels high and at least 320
    // wide the scale is 240 / 360, giving 12 pixels, or fewer if the text is still too wide.
    title_font.setPixelSize(18);
    chart->setTitleFont(title_font);
    chart->legend()->hide();
}

void AChartView::releaseSeries(QtCharts::QChart* chart, std::initializer_list<QtCharts::QLineSeries**> series)
{
    for (QtCharts::QLineSeries** one : series) {
        // Taking a series out of the chart returns its ownership, so the delete that follows is
        // the only one. Callers pass the addresses of their pointers so that these can be cleared.
        if (*one)
            chart->removeSeries(*one);
        delete *one;
        *one = nullptr;
    }
}

void AChartView::releaseAxes(QtCharts::QChart* chart, std::initializer_list<QtCharts::QValueAxis**> axes)
{
    for (QtCharts::QValueAxis** axis : axes) {
        if (*axis)
            chart->removeAxis(*axis);
        delete *axis;
        *axis = nullptr;
    }
}

} // namespace Abstract
} // namespace ZChart
