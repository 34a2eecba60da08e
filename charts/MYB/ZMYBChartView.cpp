#include "ZMYBChartView.h"

#include "charts/abstract/AxisTickFit.h"
#include "charts/MYB/MYBChartAxesTransformer.h"
#include "charts/MYB/ZMYBChartConfig.h"
#include "charts/abstract/ChartViewGroup.h"
#include "core/common/ZAssert.h"
#include "core/managers/MLocalization.h"
#include "core/managers/stm/ZSettings.h"

#include <QChart>
#include <QDebug>
#include <QFont>
#include <QLineSeries>
#include <QValueAxis>
#include <exception>

namespace ZChart {
namespace MYB {

namespace {

const QString kChartType = QStringLiteral("chart_type");

bool isKnownType(EMYBChartType chart_type)
{
    return chart_type < EMYBChartType::END;
}

} // namespace

const QVector<QColor>& ZMYBChartView::palette()
{
    static const QVector<QColor> colors{QColor(0x38, 0xAD, 0x6B), QColor(0x2F, 0xAC, 0xE8), QColor(0xEB, 0x88, 0x17),
                                        QColor(0xEC, 0x5E, 0xFF), QColor(0x00, 0xE5, 0xBB), QColor(0x85, 0x00, 0xE5),
                                        QColor(0xFF, 0xFF, 0xFF)};
    return colors;
}

EMYBChartType ZMYBChartView::defaultChartType(int corner)
{
    switch (corner) {
    case 1:
        return EMYBChartType::ALTIMETER;
    case 2:
        return EMYBChartType::PRESSURE;
    case 3:
        return EMYBChartType::CALIB;
    default:
        return EMYBChartType::SPECTRUM;
    }
}

ZMYBChartView::ZMYBChartView(QWidget* parent)
    : AChartView(parent)
{
    initViewPolicies();
    linkServices();
}

ZMYBChartView::~ZMYBChartView()
{
    delete _chart;
    delete _axes_transformer;
    delete _chart_config;
}

void ZMYBChartView::initViewPolicies()
{
    AChartView::initViewPolicies();
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    palette();
}

void ZMYBChartView::linkServices()
{
    createHelper(_axes_transformer, this);
}

void ZMYBChartView::setChartArrange(int chart_arrange)
{
    _chart_arrange = chart_arrange;
}

void ZMYBChartView::loadResources()
{
    if (!_chart_config)
        _chart_config = new ZMYBChartConfig();
}

void ZMYBChartView::unloadResources()
{
    delete _chart_config;
    _chart_config = nullptr;
}

bool ZMYBChartView::loadConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::MYB::ZMYBChartView::loadConnections..";
    disconnectAll(_connections);
    _connections << connectViewRequests(this);
    return true;
}

bool ZMYBChartView::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::MYB::ZMYBChartView::unloadConnections..";
    disconnectAll(_connections);
    return true;
}

// No data source to follow.
bool ZMYBChartView::loadActiveConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::MYB::ZMYBChartView::loadActiveConnections..";
    return true;
}

bool ZMYBChartView::unloadActiveConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::MYB::ZMYBChartView::unloadActiveConnections..";
    return true;
}

void ZMYBChartView::setupChart()
{
    prepareOwnChart(_chart);

    addValueAxes(_chart, _axis_x, _axis_y, 5, 7);
    Abstract::AxisTickFit::askLabelFormat(_axis_x, QStringLiteral("%.3f"));
    Abstract::AxisTickFit::askLabelFormat(_axis_y, QStringLiteral("%i"));
    for (int i = int(_series.size()) - 1; i >= 0; --i) {
        auto* series = new QtCharts::QLineSeries();
        _chart->addSeries(series);
        series->attachAxis(_axis_x);
        series->attachAxis(_axis_y);
        series->setColor(palette().at(i));
        _series[size_t(i)] = series;
    }
}

void ZMYBChartView::releaseChart()
{
    if (!_chart)
        return;
    releaseSeries(_chart, {&_series[0], &_series[1], &_series[2]});
    releaseAxes(_chart, {&_axis_x, &_axis_y});
}

void ZMYBChartView::applyAxesAndTitles()
{
    if (!_chart || !_axes_transformer)
        return;
    const QSignalBlocker blocker(_chart);
    _axes_transformer->applyAxes();
    _axes_transformer->applyTitles();
}

// ---- chart type ----

EMYBChartType ZMYBChartView::getChartType() const
{
    return _chart_config ? _chart_config->getChartType() : EMYBChartType(0xFFFF);
}

void ZMYBChartView::setChartType(EMYBChartType new_type)
{
    Z_ASSERT( ( new_type >= EMYBChartType( 0 ) ) && ( new_type < EMYBChartType::END ) );
    if (new_type == getChartType()) {
        qDebug().noquote() << tag()
                           << ">> tried to set same chart type: "
                                  + ZCore::EnumPrinter<EMYBChartType>::toString(new_type);
        return;
    }
    if (!_chart_config)
        return;
    _chart_config->setChartTypeValue(new_type);
    if (_chart && isKnownType(new_type))
        _chart->setTitle(ZCore::EnumPrinter<EMYBChartType>::toString(new_type));
    applyAxesAndTitles();
    emit signalChangedChartType();
}

void ZMYBChartView::slotConfigChanged()
{
    applyAxesAndTitles();
    emit signalConfigChangesApplied();
}

void ZMYBChartView::slotLangLoaded()
{
    const EMYBChartType chart_type = getChartType();
    if (_chart && isKnownType(chart_type))
        _chart->setTitle(ZCore::EnumPrinter<EMYBChartType>::toString(chart_type));
    if (_chart && _axes_transformer) {
        const QSignalBlocker blocker(_chart);
        _axes_transformer->applyTitles();
    }
}

// ---- settings ----

void ZMYBChartView::generateDefaultSettings()
{
    qInfo().noquote() << tag() << ">> ZChart::MYB::ZMYBChartView::generateDefaultSettings..";
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_default_settings");
    if (!settings)
        return;
    const Abstract::ChartViewGroup group(*settings, cornerText());
    settings->setValue(kChartType, quint32(defaultChartType(_chart_arrange)));
}

void ZMYBChartView::saveSettings()
{
    qInfo().noquote() << tag() << ">> ZChart::MYB::ZMYBChartView::saveSettings..";
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_settings");
    if (!settings)
        return;
    const Abstract::ChartViewGroup group(*settings, cornerText());
    settings->setValue(kChartType, quint32(getChartType()));
    if (_chart_config)
        _chart_config->saveSettings(*settings);
}

void ZMYBChartView::restoreSettings()
{
    qInfo().noquote() << tag() << ">> ZChart::MYB::ZMYBChartView::restoreSettings..";
    ZCore::ZSettings settings;
    if (!copyCurrentSettings(settings))
        return;
    try {
        const Abstract::ChartViewGroup group(settings, cornerText());
        const quint32 stored = settings.value<quint32>(kChartType, quint32(EMYBChartType::END));
        setChartType(stored == quint32(EMYBChartType::END) ? defaultChartType(_chart_arrange)
                                                            : EMYBChartType(quint16(stored)));
        if (_chart_config)
            _chart_config->restoreSettings(settings);
    } catch (const std::exception& error) {
        qWarning().noquote() << tag() << ">> settings not restored: " + QString::fromStdString(error.what());
    }
}

} // namespace MYB
} // namespace ZChart
