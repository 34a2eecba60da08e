#include "WBQChartAxesTransformer.h"

#include "charts/abstract/AxisTickFit.h"
#include "charts/abstract/AChartView.h"

#include "charts/WBQ/EWBQDTFDomain.h"
#include "charts/WBQ/EWBQLossType.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/config/WBQChartConfigObjects.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "charts/WBQ/config/WBQConfigGridStep.h"
#include "charts/WBQ/config/WBQConfigLoss.h"
#include "charts/WBQ/config/WBQConfigPhase.h"
#include "charts/WBQ/config/WBQConfigSWRLine.h"
#include "core/common/ZAssert.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/abstract/ARangeSliced.h"

#include <QChart>
#include <QLineSeries>
#include <QRegularExpression>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace ZChart {
namespace WBQ {

namespace {

using R = ZCore::LM::TranslateRegistry;

QString tr(int entry)
{
    return R::instance()->text(entry);
}

} // namespace

WBQChartAxesTransformer::WBQChartAxesTransformer(ZWBQChartView* chart_view)
    : _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
}

WBQChartAxesTransformer::~WBQChartAxesTransformer() = default;

void WBQChartAxesTransformer::create()
{
    _wbq_ds = ZData::WBQ::Services::dataScan();
    Z_ASSERT_PTR(_wbq_ds);
    fillTables();
}

void WBQChartAxesTransformer::fillTables()
{
    for (int t = 0; t < int(EWBQChartType::END); ++t) {
        const auto type = EWBQChartType(t);
        _setups.insert(type, [this, type] { setupAxes(type, target(type), *_chart_view->getChartConfig()); });
        if (type != EWBQChartType::SMITH && type != EWBQChartType::POLAR) {
            _titles.insert(type, [this, type] {
                setupTitles(type, _chart_view->getXAxis(), _chart_view->getYAxis(), *_chart_view->getChartConfig());
            });
        }
    }
}

WBQChartAxesTransformer::TAxesTarget WBQChartAxesTransformer::target(EWBQChartType chart_type) const
{
    TAxesTarget target;
    target.x_axis = _chart_view->getXAxis();
    target.y_axis = _chart_view->getYAxis();
    target.range = _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
    if (chart_type == EWBQChartType::SMITH || chart_type == EWBQChartType::POLAR)
        target.circular_extent = _chart_view->getCircularExtent();
    return target;
}

void WBQChartAxesTransformer::applyAxes(EWBQChartType chart_type)
{
    const auto setup = _setups.constFind(chart_type);
    if (setup != _setups.constEnd() && _chart_view && _chart_view->getChartConfig() && _chart_view->getYAxis())
        setup.value()();
}

void WBQChartAxesTransformer::applyTitles()
{
    if (!_chart_view || !_chart_view->getChartConfig() || !_chart_view->getYAxis())
        return;
    const auto titles = _titles.constFind(_chart_view->getChartType());
    if (titles != _titles.constEnd())
        titles.value()();
}

// ---- arithmetic ----

void WBQChartAxesTransformer::frequencyRange(double start_hz, double stop_hz, quint32 points, double& lo,
                                             double& hi)
{
    lo = start_hz / 1e6;
    hi = stop_hz / 1e6 + points * 1e-9;
}

void WBQChartAxesTransformer::gridRange(double ref, double step, quint16 y_ticks, double& lo, double& hi)
{
    const double half = (y_ticks - 1) * step / 2.0;
    lo = ref - half;
    hi = ref + half;
}

double WBQChartAxesTransformer::swrRange(double ref, double step, quint16 y_ticks, double& lo, double& hi)
{
    const double span = step * (y_ticks - 1);
    lo = std::max(1.0, ref - span / 2.0);
    hi = lo + span;
    return lo + span / 2.0;
}

bool WBQChartAxesTransformer::fitRange(const QVector<QPointF>& points, double& lo, double& hi)
{
    bool found = false;
    double min = 0.0;
    double max = 0.0;
    for (const QPointF& point : points) {
        const double y = point.y();
        if (!std::isfinite(y))
            continue;
        if (!found || y < min)
            min = y;
        if (!found || y >= max)
            max = y;
        found = true;
    }
    if (!found)
        return false;
    const double upper = std::max(0.0, max);
    if (std::fabs(min - upper) <= 1e-6) {
        lo = -1.0;
        hi = 0.0;
    } else {
        lo = min;
        hi = upper;
    }
    return true;
}

double WBQChartAxesTransformer::labelResolution(const QString& label_format)
{
    static const QRegularExpression conversion(QStringLiteral("%[-+ #0]*\\d*(?:\\.(\\d+))?([dif])"));
    const QRegularExpressionMatch match = conversion.match(label_format);
    if (!match.hasMatch())
        return 0.0;
    if (match.captured(2) != QLatin1String("f"))
        return 1.0;
    const int decimals = match.captured(1).isEmpty() ? 6 : match.captured(1).toInt();
    return std::pow(10.0, -decimals);
}

void WBQChartAxesTransformer::widenToResolution(double resolution, int ticks, double& lo, double& hi)
{
    if (!(resolution > 0.0) || ticks < 2 || !std::isfinite(lo) || !std::isfinite(hi))
        return;
    const int intervals = ticks - 1;
    if (hi - lo >= intervals * resolution)
        return;
    // Whole steps that hold the range, as many per tick interval as needed,
    // spread evenly on both sides.
    const double low = std::floor(lo / resolution);
    const double high = std::ceil(hi / resolution);
    const double steps = std::max(1.0, std::ceil((high - low) / intervals)) * intervals;
    const double first = low - std::floor((steps - (high - low)) / 2.0);
    lo = first * resolution;
    hi = (first + steps) * resolution;
}

QString WBQChartAxesTransformer::title(const QString& quantity, const QString& unit)
{
    return QStringLiteral("%1 (%2)").arg(quantity, unit);
}

void WBQChartAxesTransformer::createAxes(QtCharts::QChart* chart, QtCharts::QLineSeries* series,
                                         QtCharts::QValueAxis*& x_axis, QtCharts::QValueAxis*& y_axis)
{
    Abstract::AChartView::addValueAxes(chart, x_axis, y_axis, 5, 7);
    Abstract::AxisTickFit::askLabelFormat(x_axis, QStringLiteral("%.3f"));
    Abstract::AxisTickFit::askLabelFormat(y_axis, QStringLiteral("%i"));
    series->attachAxis(x_axis);
    series->attachAxis(y_axis);
}

QLineF WBQChartAxesTransformer::horizontalLine(QtCharts::QChart* chart, QtCharts::QLineSeries* series, double y)
{
    const auto* x_axis = qobject_cast<QtCharts::QValueAxis*>(chart->axes(Qt::Horizontal, series).value(0));
    const auto* y_axis = qobject_cast<QtCharts::QValueAxis*>(chart->axes(Qt::Vertical, series).value(0));
    if (!x_axis || !y_axis)
        return QLineF();
    const double level = qBound(y_axis->min(), y, y_axis->max());
    const QPointF from = chart->mapToPosition(QPointF(x_axis->min(), level), series);
    const QPointF to = chart->mapToPosition(QPointF(x_axis->max(), level), series);
    return QLineF(chart->mapToScene(from), chart->mapToScene(to));
}

// ---- set-ups ----

namespace {

void setY(QtCharts::QValueAxis* y_axis, double lo, double hi, const char* format)
{
    Abstract::AxisTickFit::askLabelFormat(y_axis, QString::fromLatin1(format));
    y_axis->setRange(lo, hi);
}

void setupFrequencyX(const WBQChartAxesTransformer::TAxesTarget& target)
{
    Abstract::AxisTickFit::askLabelFormat(target.x_axis, QStringLiteral("%.3f"));
    if (!target.range)
        return;
    double lo = 0.0;
    double hi = 0.0;
    WBQChartAxesTransformer::frequencyRange(target.range->getStart().hz(), target.range->getStop().hz(),
                                            target.range->getPoints(), lo, hi);
    target.x_axis->setRange(lo, hi);
}

// A y axis of ny ticks around a reference level, clamping the type's values.
void setupGrid(const WBQChartAxesTransformer::TAxesTarget& target, Config::WBQConfigBase* clamped, double ref,
               double step, quint16 y_ticks, const char* format)
{
    double lo = 0.0;
    double hi = 0.0;
    WBQChartAxesTransformer::gridRange(ref, step, y_ticks, lo, hi);
    setupFrequencyX(target);
    setY(target.y_axis, lo, hi, format);
    clamped->setRange(lo, hi);
}

QVector<Config::WBQConfigBase*> impedanceConfigs(const Config::WBQChartConfigObjects& config)
{
    return {config.getImpAbsConfig(), config.getImpReConfig(), config.getImpImConfig()};
}

} // namespace

bool WBQChartAxesTransformer::setupAxes(EWBQChartType chart_type, const TAxesTarget& target,
                                        const Config::WBQChartConfigObjects& config)
{
    using T = EWBQChartType;
    if (!target.x_axis || !target.y_axis)
        return false;
    const quint16 ny = config.getYTickCount();
    switch (chart_type) {
    case T::LOG_MAG:
    case T::LIN_MAG: {
        Config::WBQConfigGridStep* grid
            = chart_type == T::LOG_MAG ? config.getLogMagConfig() : config.getLinMagConfig();
        setupGrid(target, grid, grid->getRefLevel(), grid->getGridStep(), ny, "%.2f");
        return true;
    }
    case T::LIN_PHASE: {
        Config::WBQConfigPhase* phase = config.getPhaseConfig();
        setupGrid(target, phase, phase->getRefLevel(), phase->getGridStep(), ny, "%i");
        return true;
    }
    case T::SWR: {
        Config::WBQConfigSWRLine* swr = config.getSWRLineConfig();
        double lo = 0.0;
        double hi = 0.0;
        const double ref = swrRange(swr->getRefLevel(), swr->getGridStep(), ny, lo, hi);
        setupFrequencyX(target);
        setY(target.y_axis, lo, hi, "%.2f");
        swr->setRange(lo, hi);
        swr->setRefLevel(ref);
        return true;
    }
    case T::SMITH:
    case T::POLAR: {
        const QSizeF extent = target.circular_extent;
        target.x_axis->setRange(-extent.width(), extent.width());
        target.y_axis->setRange(-extent.height(), extent.height());
        return true;
    }
    case T::LOSS:
        setupFrequencyX(target);
        setY(target.y_axis, -1.0, 0.0, "%.2f");
        config.getLossConfig()->setRange(-1.0, 0.0);
        return true;
    case T::DTF: {
        Config::WBQConfigDTF* dtf = config.getDTFConfig();
        Abstract::AxisTickFit::askLabelFormat(target.x_axis, QStringLiteral("%.3f"));
        target.x_axis->setRange(dtf->getStart(), dtf->getStart() + dtf->getWidth());
        setY(target.y_axis, -95.0, 5.0, "%i");
        dtf->setRange(-95.0, 5.0);
        return true;
    }
    case T::UNWRAP_PHASE:
        setupFrequencyX(target);
        setY(target.y_axis, -180.0, 180.0, "%i");
        return true;
    case T::GROUP_DELAY:
        setupFrequencyX(target);
        setY(target.y_axis, -20.0, 20.0, "%.3f");
        return true;
    case T::IMP_ABS:
    case T::IMP_RE:
    case T::IMP_IM:
        setupFrequencyX(target);
        setY(target.y_axis, -100.0, 100.0, "%.2f");
        for (Config::WBQConfigBase* imp : impedanceConfigs(config))
            imp->setRange(-100.0, 100.0);
        return true;
    case T::END:
    case T::NONE: break;
    }
    return false;
}

// ---- fitting ----

bool WBQChartAxesTransformer::fitYToSeries(const QtCharts::QLineSeries* series, QtCharts::QValueAxis* y_axis)
{
    if (!series || !y_axis)
        return false;
    double lo = 0.0;
    double hi = 0.0;
    if (!fitRange(series->pointsVector(), lo, hi))
        return false;
    // A flat series would otherwise read the same on every tick.
    widenToResolution(labelResolution(y_axis->labelFormat()), y_axis->tickCount(), lo, hi);
    y_axis->setRange(lo, hi);
    return true;
}

void WBQChartAxesTransformer::autoRange(EWBQChartType chart_type, const QtCharts::QLineSeries* series,
                                        QtCharts::QValueAxis* y_axis, const Config::WBQChartConfigObjects& config)
{
    fitYToSeries(series, y_axis);
    if (!y_axis)
        return;
    if (chart_type == EWBQChartType::LOSS)
        config.getLossConfig()->setRange(y_axis->min(), y_axis->max());
    if (chart_type == EWBQChartType::IMP_ABS || chart_type == EWBQChartType::IMP_RE
        || chart_type == EWBQChartType::IMP_IM) {
        for (Config::WBQConfigBase* imp : impedanceConfigs(config))
            imp->setRange(y_axis->min(), y_axis->max());
    }
}

void WBQChartAxesTransformer::autoRangeY()
{
    if (_chart_view)
        fitYToSeries(_chart_view->getLiveSeries(), _chart_view->getYAxis());
}

void WBQChartAxesTransformer::autoRangeLoss()
{
    if (_chart_view && _chart_view->getChartConfig())
        autoRange(EWBQChartType::LOSS, _chart_view->getLiveSeries(), _chart_view->getYAxis(),
                  *_chart_view->getChartConfig());
}

void WBQChartAxesTransformer::autoRangeImpedance()
{
    if (_chart_view && _chart_view->getChartConfig())
        autoRange(EWBQChartType::IMP_ABS, _chart_view->getLiveSeries(), _chart_view->getYAxis(),
                  *_chart_view->getChartConfig());
}

// ---- titles ----

bool WBQChartAxesTransformer::setupTitles(EWBQChartType chart_type, QtCharts::QValueAxis* x_axis,
                                          QtCharts::QValueAxis* y_axis, const Config::WBQChartConfigObjects& config)
{
    using T = EWBQChartType;
    if (!x_axis || !y_axis)
        return false;
    const QString frequency = title(tr(R::AXIS_TITLE_FREQUENCY), tr(R::UNITS_MEGA_HERTZ));
    const QString level_db = title(tr(R::AXIS_TITLE_LEVEL), tr(R::UNITS_DECIBEL));
    QString x_title = frequency;
    QString y_title;
    switch (chart_type) {
    case T::LOG_MAG: y_title = level_db; break;
    case T::LIN_MAG: y_title = tr(R::AXIS_TITLE_MAGNITUDE); break;
    case T::LIN_PHASE:
    case T::UNWRAP_PHASE: y_title = title(tr(R::AXIS_TITLE_ANGLE), tr(R::UNITS_DEGREE)); break;
    case T::SWR: y_title = tr(R::AXIS_TITLE_SWR); break;
    case T::LOSS:
        y_title = title(tr(R::AXIS_TITLE_LEVEL),
                        ZCore::EnumPrinter<EWBQLossType>::toString(config.getLossConfig()->getDomain()));
        break;
    case T::GROUP_DELAY: y_title = title(tr(R::AXIS_TITLE_TIME_COPY), tr(R::UNITS_NANO_SECOND)); break;
    case T::IMP_ABS:
    case T::IMP_RE:
    case T::IMP_IM: y_title = title(tr(R::AXIS_TITLE_RESISTANCE_SHORT), tr(R::UNITS_OHM)); break;
    case T::DTF: {
        using Printer = ZCore::EnumPrinter<EWBQDTFDomain>;
        const EWBQDTFDomain domain = config.getDTFConfig()->getDomain();
        x_title = title(Printer::toString(domain), Printer::toUnitString(domain));
        y_title = level_db;
        break;
    }
    case T::SMITH:
    case T::POLAR:
    case T::END:
    case T::NONE: return false;
    }
    x_axis->setTitleText(x_title);
    y_axis->setTitleText(y_title);
    return true;
}

} // namespace WBQ
} // namespace ZChart
