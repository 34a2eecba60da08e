#include "WBQChartAxesTransformer.h"

#include "charts/WBQ/EWBQDTFDomain.h"
#include "charts/WBQ/EWBQLossType.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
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
    using T = EWBQChartType;
    _setups.insert(T::LOG_MAG, [this] { setupAxesLogMag(); });
    _setups.insert(T::LIN_MAG, [this] { setupAxesLinMag(); });
    _setups.insert(T::LIN_PHASE, [this] { setupAxesPhase(); });
    _setups.insert(T::SWR, [this] { setupAxesSWR(); });
    _setups.insert(T::SMITH, [this] { setupAxesCircular(); });
    _setups.insert(T::POLAR, [this] { setupAxesCircular(); });
    _setups.insert(T::LOSS, [this] { setupAxesLoss(); });
    _setups.insert(T::DTF, [this] { setupAxesDTF(); });
    _setups.insert(T::UNWRAP_PHASE, [this] { setupAxesUnwrappedPhase(); });
    _setups.insert(T::GROUP_DELAY, [this] { setupAxesGroupDelay(); });
    for (T type : {T::IMP_ABS, T::IMP_RE, T::IMP_IM})
        _setups.insert(type, [this] { setupAxesImpedance(); });

    _titles.insert(T::LOG_MAG, [this] { setTitlesLogMag(); });
    _titles.insert(T::LIN_MAG, [this] { setTitlesLinMag(); });
    _titles.insert(T::LIN_PHASE, [this] { setTitlesPhase(); });
    _titles.insert(T::SWR, [this] { setTitlesSWR(); });
    _titles.insert(T::LOSS, [this] { setTitlesLoss(); });
    _titles.insert(T::DTF, [this] { setTitlesDTF(); });
    _titles.insert(T::UNWRAP_PHASE, [this] { setTitlesPhase(); });
    _titles.insert(T::GROUP_DELAY, [this] { setTitlesGroupDelay(); });
    for (T type : {T::IMP_ABS, T::IMP_RE, T::IMP_IM})
        _titles.insert(type, [this] { setTitlesImpedance(); });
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
    x_axis = new QtCharts::QValueAxis();
    y_axis = new QtCharts::QValueAxis();
    QFont axis_font = x_axis->titleFont();
    axis_font.setPixelSize(16);
    x_axis->setTitleFont(axis_font);
    y_axis->setTitleFont(axis_font);
    x_axis->setTickCount(5);
    y_axis->setTickCount(7);
    x_axis->setLabelFormat(QStringLiteral("%.3f"));
    y_axis->setLabelFormat(QStringLiteral("%i"));
    chart->addAxis(x_axis, Qt::AlignBottom);
    chart->addAxis(y_axis, Qt::AlignLeft);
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

void WBQChartAxesTransformer::setupFrequencyX()
{
    QtCharts::QValueAxis* x_axis = _chart_view->getXAxis();
    const ZData::WBQ::DS::WBQRangeSliced* range = _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
    x_axis->setLabelFormat(QStringLiteral("%.3f"));
    if (!range)
        return;
    double lo = 0.0;
    double hi = 0.0;
    frequencyRange(range->getStart().hz(), range->getStop().hz(), range->getPoints(), lo, hi);
    x_axis->setRange(lo, hi);
}

void WBQChartAxesTransformer::setY(double lo, double hi, const char* format)
{
    QtCharts::QValueAxis* y_axis = _chart_view->getYAxis();
    y_axis->setLabelFormat(QString::fromLatin1(format));
    y_axis->setRange(lo, hi);
}

void WBQChartAxesTransformer::setupAxesLogMag()
{
    const ZWBQChartConfig* config = _chart_view->getChartConfig();
    Config::WBQConfigGridStep* log_mag = config->getLogMagConfig();
    double lo = 0.0;
    double hi = 0.0;
    gridRange(log_mag->getRefLevel(), log_mag->getGridStep(), config->getYTickCount(), lo, hi);
    setupFrequencyX();
    setY(lo, hi, "%.2f");
    log_mag->setRange(lo, hi);
}

void WBQChartAxesTransformer::setupAxesLinMag()
{
    const ZWBQChartConfig* config = _chart_view->getChartConfig();
    Config::WBQConfigGridStep* lin_mag = config->getLinMagConfig();
    double lo = 0.0;
    double hi = 0.0;
    gridRange(lin_mag->getRefLevel(), lin_mag->getGridStep(), config->getYTickCount(), lo, hi);
    setupFrequencyX();
    setY(lo, hi, "%.2f");
    lin_mag->setRange(lo, hi);
}

void WBQChartAxesTransformer::setupAxesPhase()
{
    const ZWBQChartConfig* config = _chart_view->getChartConfig();
    Config::WBQConfigPhase* phase = config->getPhaseConfig();
    double lo = 0.0;
    double hi = 0.0;
    gridRange(phase->getRefLevel(), phase->getGridStep(), config->getYTickCount(), lo, hi);
    setupFrequencyX();
    setY(lo, hi, "%i");
    phase->setRange(lo, hi);
}

void WBQChartAxesTransformer::setupAxesSWR()
{
    const ZWBQChartConfig* config = _chart_view->getChartConfig();
    Config::WBQConfigSWRLine* swr = config->getSWRLineConfig();
    double lo = 0.0;
    double hi = 0.0;
    const double ref = swrRange(swr->getRefLevel(), swr->getGridStep(), config->getYTickCount(), lo, hi);
    setupFrequencyX();
    setY(lo, hi, "%.2f");
    swr->setRange(lo, hi);
    swr->setRefLevel(ref);
}

void WBQChartAxesTransformer::setupAxesCircular()
{
    const QSizeF extent = _chart_view->getCircularExtent();
    _chart_view->getXAxis()->setRange(-extent.width(), extent.width());
    _chart_view->getYAxis()->setRange(-extent.height(), extent.height());
}

void WBQChartAxesTransformer::setupAxesLoss()
{
    setupFrequencyX();
    setY(-1.0, 0.0, "%.2f");
    _chart_view->getChartConfig()->getLossConfig()->setRange(-1.0, 0.0);
}

void WBQChartAxesTransformer::setupAxesDTF()
{
    const Config::WBQConfigDTF* dtf = _chart_view->getChartConfig()->getDTFConfig();
    QtCharts::QValueAxis* x_axis = _chart_view->getXAxis();
    x_axis->setLabelFormat(QStringLiteral("%.3f"));
    x_axis->setRange(dtf->getStart(), dtf->getStart() + dtf->getWidth());
    setY(-95.0, 5.0, "%i");
    _chart_view->getChartConfig()->getDTFConfig()->setRange(-95.0, 5.0);
}

void WBQChartAxesTransformer::setupAxesUnwrappedPhase()
{
    setupFrequencyX();
    setY(-180.0, 180.0, "%i");
}

void WBQChartAxesTransformer::setupAxesGroupDelay()
{
    setupFrequencyX();
    setY(-20.0, 20.0, "%.3f");
}

void WBQChartAxesTransformer::setupAxesImpedance()
{
    setupFrequencyX();
    setY(-100.0, 100.0, "%.2f");
    const ZWBQChartConfig* config = _chart_view->getChartConfig();
    for (Config::WBQConfigBase* imp : {config->getImpAbsConfig(), config->getImpReConfig(), config->getImpImConfig()})
        imp->setRange(-100.0, 100.0);
}

// ---- fitting ----

bool WBQChartAxesTransformer::fitYToLiveSeries()
{
    QtCharts::QLineSeries* series = _chart_view ? _chart_view->getLiveSeries() : nullptr;
    QtCharts::QValueAxis* y_axis = _chart_view ? _chart_view->getYAxis() : nullptr;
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

void WBQChartAxesTransformer::autoRangeY()
{
    fitYToLiveSeries();
}

void WBQChartAxesTransformer::autoRangeLoss()
{
    fitYToLiveSeries();
    QtCharts::QValueAxis* y_axis = _chart_view ? _chart_view->getYAxis() : nullptr;
    if (y_axis && _chart_view->getChartConfig())
        _chart_view->getChartConfig()->getLossConfig()->setRange(y_axis->min(), y_axis->max());
}

void WBQChartAxesTransformer::autoRangeImpedance()
{
    fitYToLiveSeries();
    QtCharts::QValueAxis* y_axis = _chart_view ? _chart_view->getYAxis() : nullptr;
    const ZWBQChartConfig* config = _chart_view ? _chart_view->getChartConfig() : nullptr;
    if (!y_axis || !config)
        return;
    for (Config::WBQConfigBase* imp : {config->getImpAbsConfig(), config->getImpReConfig(), config->getImpImConfig()})
        imp->setRange(y_axis->min(), y_axis->max());
}

// ---- titles ----

QString WBQChartAxesTransformer::frequencyTitle() const
{
    return title(tr(R::AXIS_TITLE_FREQUENCY), tr(R::UNITS_MEGA_HERTZ));
}

void WBQChartAxesTransformer::setTitles(const QString& x_title, const QString& y_title)
{
    _chart_view->getXAxis()->setTitleText(x_title);
    _chart_view->getYAxis()->setTitleText(y_title);
}

void WBQChartAxesTransformer::setTitlesLogMag()
{
    setTitles(frequencyTitle(), title(tr(R::AXIS_TITLE_LEVEL), tr(R::UNITS_DECIBEL)));
}

void WBQChartAxesTransformer::setTitlesLinMag()
{
    setTitles(frequencyTitle(), tr(R::AXIS_TITLE_MAGNITUDE));
}

void WBQChartAxesTransformer::setTitlesPhase()
{
    setTitles(frequencyTitle(), title(tr(R::AXIS_TITLE_ANGLE), tr(R::UNITS_DEGREE)));
}

void WBQChartAxesTransformer::setTitlesSWR()
{
    setTitles(frequencyTitle(), tr(R::AXIS_TITLE_SWR));
}

void WBQChartAxesTransformer::setTitlesLoss()
{
    const EWBQLossType domain = _chart_view->getChartConfig()->getLossConfig()->getDomain();
    setTitles(frequencyTitle(), title(tr(R::AXIS_TITLE_LEVEL), ZCore::EnumPrinter<EWBQLossType>::toString(domain)));
}

void WBQChartAxesTransformer::setTitlesGroupDelay()
{
    setTitles(frequencyTitle(), title(tr(R::AXIS_TITLE_TIME_COPY), tr(R::UNITS_NANO_SECOND)));
}

void WBQChartAxesTransformer::setTitlesImpedance()
{
    setTitles(frequencyTitle(), title(tr(R::AXIS_TITLE_RESISTANCE_SHORT), tr(R::UNITS_OHM)));
}

void WBQChartAxesTransformer::setTitlesDTF()
{
    using Printer = ZCore::EnumPrinter<EWBQDTFDomain>;
    const EWBQDTFDomain domain = _chart_view->getChartConfig()->getDTFConfig()->getDomain();
    setTitles(title(Printer::toString(domain), Printer::toUnitString(domain)),
              title(tr(R::AXIS_TITLE_LEVEL), tr(R::UNITS_DECIBEL)));
}

} // namespace WBQ
} // namespace ZChart
