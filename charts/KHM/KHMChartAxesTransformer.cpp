#include "KHMChartAxesTransformer.h"

#include "charts/abstract/AxisTickFit.h"
#include "charts/KHM/ZKHMChartConfig.h"
#include "charts/KHM/ZKHMChartView.h"
#include "core/common/ZAssert.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/ds/KHMScanGenerator.h"

#include <QValueAxis>

namespace ZChart {
namespace KHM {

namespace {

using R = ZCore::LM::TranslateRegistry;

constexpr quint8 MODE_S21 = 2;

QString registryText(R::ETrEntry entry)
{
    return R::instance()->text(entry);
}

} // namespace

KHMChartAxesTransformer::KHMChartAxesTransformer(ZKHMChartView* chart_view)
    : _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
}

KHMChartAxesTransformer::~KHMChartAxesTransformer()
{
    _axes.clear();
    _titles.clear();
}

void KHMChartAxesTransformer::create()
{
    _khm_calib = ZData::KHM::Services::calibration();
    Z_ASSERT_PTR(_khm_calib);
    _khm_ds = ZData::KHM::Services::dataScan();
    Z_ASSERT_PTR(_khm_ds);
    _axes.insert(EKHMChartType::SPECTRUM, [this] { setupAxesSpectrum(); });
    _titles.insert(EKHMChartType::SPECTRUM, [this] { setTitlesSpectrum(); });
}

void KHMChartAxesTransformer::applyAxes()
{
    if (!_chart_view)
        return;
    const auto entry = _axes.constFind(EKHMChartType(_chart_view->getChartType()));
    if (entry != _axes.constEnd())
        (*entry)();
}

void KHMChartAxesTransformer::applyTitles()
{
    if (!_chart_view)
        return;
    const auto entry = _titles.constFind(EKHMChartType(_chart_view->getChartType()));
    if (entry != _titles.constEnd())
        (*entry)();
}

void KHMChartAxesTransformer::frequencyAxisRange(double start_hz, double stop_hz, quint16 points, double& min,
                                                 double& max)
{
    min = start_hz / 1000000.0;
    max = stop_hz / 1000000.0 + double(points) * 1e-9;
}

bool KHMChartAxesTransformer::usesS21Limits(quint8 generator_mode, bool calibrated)
{
    return generator_mode == MODE_S21 && calibrated;
}

QString KHMChartAxesTransformer::powerAxisTitle(quint8 generator_mode, bool calibrated)
{
    return QStringLiteral("%1 (%2)")
        .arg(registryText(generator_mode == MODE_S21 ? R::AXIS_TITLE_S21 : R::AXIS_TITLE_LOG_MAGNITUDE),
             registryText(calibrated ? R::UNITS_DECIBEL : R::UNITS_DECIBEL_MILLI_WATT));
}

QString KHMChartAxesTransformer::frequencyAxisTitle()
{
    return QStringLiteral("%1 (%2)").arg(registryText(R::AXIS_TITLE_FREQUENCY), registryText(R::UNITS_MEGA_HERTZ));
}

quint8 KHMChartAxesTransformer::generatorMode() const
{
    const ZData::KHM::DS::KHMScanGenerator* scan_generator = _khm_ds ? _khm_ds->getScanGenerator() : nullptr;
    return Z_ASSERT_PTR(scan_generator) ? scan_generator->getMode() : 0;
}

bool KHMChartAxesTransformer::isCalibrated() const
{
    return Z_ASSERT_PTR(_khm_calib) && _khm_calib->isCalibrated();
}

void KHMChartAxesTransformer::setupAxesSpectrum()
{
    QtCharts::QValueAxis* axis_x = _chart_view->getAxisX();
    QtCharts::QValueAxis* axis_y = _chart_view->getAxisY();
    if (!axis_x || !axis_y)
        return;
    Abstract::AxisTickFit::askLabelFormat(axis_x, QStringLiteral("%.2f"));
    Abstract::AxisTickFit::askLabelFormat(axis_y, QStringLiteral("%.2f"));
    const ZData::KHM::DS::KHMRangeSliced* scan_range
        = _khm_ds ? _khm_ds->getRangeSliced(_chart_view->getTargetScanRange()) : nullptr;
    if (Z_ASSERT_PTR(scan_range)) {
        double min = 0.0;
        double max = 0.0;
        frequencyAxisRange(scan_range->getStart().hz(), scan_range->getStop().hz(), scan_range->getPointsCount(), min,
                           max);
        axis_x->setRange(min, max);
    }
    const quint8 mode = generatorMode();
    const ZKHMChartConfig* config = _chart_view->getChartConfig();
    if (!Z_ASSERT_PTR(config))
        return;
    if (usesS21Limits(mode, mode == MODE_S21 && isCalibrated()))
        axis_y->setRange(config->getS21PowerAxisMin(), config->getS21PowerAxisMax());
    else
        axis_y->setRange(config->getPowerAxisMin(), config->getPowerAxisMax());
}

void KHMChartAxesTransformer::setTitlesSpectrum()
{
    QtCharts::QValueAxis* axis_x = _chart_view->getAxisX();
    QtCharts::QValueAxis* axis_y = _chart_view->getAxisY();
    if (!axis_x || !axis_y)
        return;
    axis_x->setTitleText(frequencyAxisTitle());
    axis_y->setTitleText(powerAxisTitle(generatorMode(), isCalibrated()));
}

} // namespace KHM
} // namespace ZChart
