/*
 * Converts measured complex reflection points into the coordinates a chart draws, either one point
 * at a time through a converter function or over the whole sweep for DTF, unwrapped phase and
 * group delay. The two member entry points gather the reference impedance, frequency step and DTF
 * range, and then share one dispatcher with the static convert. They look converters up in the
 * table that create fills, so create has to run first, while convert needs no object. Per-point
 * types write only into elements out already has; the whole-sweep types size it themselves.
 * Unmeasured values travel as NaN so that they are not drawn, except in DTF, where they count as
 * zero.
 */
#include "WBQChartScanDataProcessor.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/config/WBQChartConfigObjects.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "charts/WBQ/config/WBQConfigGridStep.h"
#include "charts/WBQ/config/WBQConfigLoss.h"
#include "charts/WBQ/config/WBQConfigPhase.h"
#include "charts/WBQ/config/WBQConfigSWRLine.h"
#include "core/common/ZAssert.h"
#include "core/common/ZMath.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace ZChart {
namespace WBQ {

using ZData::TScanPoint;

namespace {

constexpr double PI = 3.141592653589793;
constexpr double TWO_PI = 6.283185307179586;
// 180 / pi in single precision, widened to double. It equals the 57.29578f used in phase, so
// wrapped and unwrapped phases share one scale.
constexpr double RAD_TO_DEG = 57.295780181884766;
constexpr int DTF_PEAKS = 10;

// Limits v to the range the config holds at the time of the call, so a changed axis range takes
// effect at the next conversion.
double clampToConfig(double v, const Config::WBQConfigBase* config)
{
    double min = 0.0;
    double max = 0.0;
    config->getRange(min, max);
    return WBQChartScanDataProcessor::clamp(v, min, max);
}

float magnitude(const TScanPoint& point)
{
    return std::hypot(point.value.real(), point.value.imag());
}

bool isFinite(const TScanPoint& point)
{
    return std::isfinite(point.value.real()) && std::isfinite(point.value.imag());
}

// A point the chart leaves out: a series skips a y that is not a number.
QPointF notDrawn(const TScanPoint& point, EWBQChartType chart_type)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // On the circular charts x is a coordinate of the value, not a frequency, so it is unknown as
    // well and becomes NaN.
    const bool circular = chart_type == EWBQChartType::SMITH || chart_type == EWBQChartType::POLAR;
    return QPointF(circular ? nan : double(point.frequency), nan);
}

std::complex<float> impedance(const TScanPoint& point, float z0)
{
    const float re = point.value.real();
    const float im = point.value.imag();
    const std::complex<float> numerator(z0 * (1.0f + re), z0 * im);
    const std::complex<float> denominator(1.0f - re, -im);
    return numerator / denominator;
}

// Phases of the points in radians, each taken in single precision. A value
// that is not finite was not measured: atan2 would still give it a phase
// (0 for inf 0.5), so it gets NaN, which unwrap steps over.
QVector<double> phasesOf(const QVector<TScanPoint>& scan)
{
    QVector<double> phases(scan.size());
    for (int i = 0; i < scan.size(); ++i)
        phases[i] = isFinite(scan[i]) ? double(std::atan2(scan[i].value.imag(), scan[i].value.real()))
                                      : std::numeric_limits<double>::quiet_NaN();
    return phases;
}

void convertWith(QVector<TScanPoint>& scan, QVector<QPointF>& out, EWBQChartType chart_type,
                 const Config::WBQChartConfigObjects& config, const WBQChartScanDataProcessor::TInputs& inputs,
                 WBQChartScanDataProcessor::Converter converter)
{
    using P = WBQChartScanDataProcessor;
    // These three types need neighbouring points or the whole sweep, so they bypass the converter.
    // For the others a null converter leaves out untouched.
    switch (chart_type) {
    case EWBQChartType::DTF: {
        // The transform has to come first: it replaces scan and may lengthen it, and dtfPoints
        // takes the size of out from the result.
        P::computeDTF(scan);
        double min = 0.0;
        double max = 0.0;
        config.getDTFConfig()->getRange(min, max);
        P::dtfPoints(scan, out, inputs.dtf_range, min, max);
        return;
    }
    case EWBQChartType::UNWRAP_PHASE: P::unwrappedPhase(scan, out); return;
    case EWBQChartType::GROUP_DELAY: P::groupDelay(scan, out, inputs.freq_step_hz); return;
    default: break;
    }
    // A value that is not finite was not measured: it is not drawn.
    if (converter)
        P::mapPoints(scan, out, [&](const TScanPoint& point) {
            return isFinite(point) ? converter(point, config, inputs) : notDrawn(point, chart_type);
        });
}

} // namespace

// Keeps a plain pointer that is not deleted here, so the view must outlive the processor.
WBQChartScanDataProcessor::WBQChartScanDataProcessor(ZWBQChartView* chart_view)
    : _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
}

WBQChartScanDataProcessor::~WBQChartScanDataProcessor() = default;

// Until this has run the converter table is empty, and the per-point chart types produce nothing.
void WBQChartScanDataProcessor::create()
{
    _wbq_ds = ZData::WBQ::Services::dataScan();
    Z_ASSERT_PTR(_wbq_ds);
    for (int t = 0; t < int(EWBQChartType::END); ++t) {
        const auto type = EWBQChartType(t);
        if (Converter converter = converterFor(type))
            _converters.insert(type, converter);
    }
}

WBQChartScanDataProcessor::Converter WBQChartScanDataProcessor::converterFor(EWBQChartType chart_type)
{
    switch (chart_type) {
    case EWBQChartType::LOG_MAG: return &logMag;
    case EWBQChartType::LIN_MAG: return &linMag;
    case EWBQChartType::LIN_PHASE: return &phase;
    case EWBQChartType::SWR: return &swr;
    case EWBQChartType::SMITH:
    case EWBQChartType::POLAR: return &circular;
    case EWBQChartType::LOSS: return &loss;
    case EWBQChartType::IMP_ABS: return &impedanceAbs;
    case EWBQChartType::IMP_RE: return &impedanceRe;
    case EWBQChartType::IMP_IM: return &impedanceIm;
    default: return nullptr;
    }
}

void WBQChartScanDataProcessor::process(QVector<TScanPoint>& scan, QVector<QPointF>& out,
                                        EWBQChartType chart_type) const
{
    const ZWBQChartConfig* config = _chart_view ? _chart_view->getChartConfig() : nullptr;
    if (!config) {
        // Without a configuration the DTF caller still gets the transformed scan, but out is not
        // written for any type.
        if (chart_type == EWBQChartType::DTF)
            computeDTF(scan);
        return;
    }
    TInputs inputs;
    if (_wbq_ds)
        inputs.ref_impedance = _wbq_ds->getRefImpedance();
    if (chart_type == EWBQChartType::GROUP_DELAY) {
        const ZData::WBQ::DS::WBQRangeSliced* scan_range = _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
        // Without a sweep range the step stays 0, and groupDelay, which divides by it, then has no
        // finite result.
        if (Z_ASSERT_PTR(scan_range))
            inputs.freq_step_hz = scan_range->getStep().hz();
    }
    if (chart_type == EWBQChartType::DTF)
        inputs.dtf_range = config->getDTFConfig()->getMaxRange();
    convertWith(scan, out, chart_type, *config, inputs, _converters.value(chart_type, nullptr));
}

void WBQChartScanDataProcessor::processTrace(QVector<TScanPoint>& scan, QVector<QPointF>& out,
                                             EWBQChartType chart_type) const
{
    const ZWBQChartConfig* config = _chart_view ? _chart_view->getChartConfig() : nullptr;
    if (!config)
        return;
    // Step and DTF range come from the trace itself, but the reference impedance is the live one,
    // or 50 without a data scan. The inputs must be taken before convertWith, because the DTF
    // transform changes the number of points.
    const TInputs inputs = traceInputs(scan, *config->getDTFConfig(), _wbq_ds ? _wbq_ds->getRefImpedance() : 50.0f);
    convertWith(scan, out, chart_type, *config, inputs, _converters.value(chart_type, nullptr));
}

WBQChartScanDataProcessor::TInputs WBQChartScanDataProcessor::traceInputs(const QVector<TScanPoint>& scan,
                                                                          const Config::WBQConfigDTF& dtf,
                                                                          float ref_impedance)
{
    TInputs inputs;
    inputs.ref_impedance = ref_impedance;
    inputs.freq_step_hz = frequencyStepOf(scan);
    if (scan.size() > 1) {
        const double span = double(scan.last().frequency) - double(scan.first().frequency);
        inputs.dtf_range = dtf.toDomainUnits(dtf.sweepTimeRange(quint32(scan.size()), span) * 1e9);
    }
    return inputs;
}

// Changes the points in place, so it must be applied once per series; a second call would scale x
// again.
void WBQChartScanDataProcessor::toChartX(QVector<QPointF>& points, EWBQChartType chart_type)
{
    if (chart_type != EWBQChartType::SMITH && chart_type != EWBQChartType::POLAR && chart_type != EWBQChartType::DTF)
        ZCore::UtilityModules::ZMath::rescaleX(points, 1000000, 1e-9);
}

// For the per-point types the caller sizes out to the scan beforehand, because mapPoints stops at
// the shorter of the two.
void WBQChartScanDataProcessor::convert(QVector<TScanPoint>& scan, QVector<QPointF>& out,
                                        EWBQChartType chart_type, const Config::WBQChartConfigObjects& config,
                                        const TInputs& inputs)
{
    convertWith(scan, out, chart_type, config, inputs, converterFor(chart_type));
}

void WBQChartScanDataProcessor::findDTFPeaks(const QVector<QPointF>& points, QVector<int>& peaks) const
{
    const ZWBQChartConfig* config = _chart_view ? _chart_view->getChartConfig() : nullptr;
    // A range of 0 gives an empty window, so peaks still holds ten entries, each of them index 0.
    if (!config) {
        findDTFPeaks(points, peaks, 0.0, 0.0, 0.0);
        return;
    }
    const Config::WBQConfigDTF* dtf = config->getDTFConfig();
    findDTFPeaks(points, peaks, dtf->getMaxRange(), dtf->getStart(), dtf->getWidth());
}

double WBQChartScanDataProcessor::clamp(double v, double min, double max)
{
    if (v > max)
        v = max;
    // Asking for v > min, not v < min, is what sends NaN to min, since every ordering comparison
    // with NaN is false.
    return v > min ? v : min;
}

QPointF WBQChartScanDataProcessor::linMag(const TScanPoint& point, const Config::WBQChartConfigObjects& config, const TInputs&)
{
    return QPointF(double(point.frequency), clampToConfig(double(magnitude(point)), config.getLinMagConfig()));
}

float WBQChartScanDataProcessor::logMagDb(float magnitude)
{
    // The negated test catches NaN along with 0. Above it, 0.1 gives -20 dB, while 1e-12 would
    // give -240 and is raised to the floor of -200.
    if (!(magnitude > 0.0f))
        return LOG_MAG_FLOOR_DB;
    return std::max(20.0f * std::log10(magnitude), LOG_MAG_FLOOR_DB);
}

QPointF WBQChartScanDataProcessor::logMag(const TScanPoint& point, const Config::WBQChartConfigObjects& config, const TInputs&)
{
    const float db = logMagDb(magnitude(point));
    return QPointF(double(point.frequency), clampToConfig(double(db), config.getLogMagConfig()));
}

QPointF WBQChartScanDataProcessor::phase(const TScanPoint& point, const Config::WBQChartConfigObjects& config, const TInputs&)
{
    const float degrees = std::atan2(point.value.imag(), point.value.real()) * 57.29578f;
    return QPointF(double(point.frequency), clampToConfig(double(degrees), config.getPhaseConfig()));
}

QPointF WBQChartScanDataProcessor::swr(const TScanPoint& point, const Config::WBQChartConfigObjects& config, const TInputs&)
{
    const Config::WBQConfigSWRLine* swr_config = config.getSWRLineConfig();
    double min = 0.0;
    double max = 0.0;
    swr_config->getRange(min, max);
    const float mag = magnitude(point);
    // Total reflection is the top of the axis; a magnitude above 1 has no
    // SWR and is not drawn.
    if (!(mag <= 1.0f))
        return QPointF(double(point.frequency), std::numeric_limits<double>::quiet_NaN());
    // The test for mag < 1 keeps the division away from zero. A magnitude of 0.5 gives 1.5 / 0.5 =
    // 3.
    const double value = mag < 1.0f ? double((1.0f + mag) / (1.0f - mag)) : max;
    return QPointF(double(point.frequency), clamp(value, min, max));
}

QPointF WBQChartScanDataProcessor::circular(const TScanPoint& point, const Config::WBQChartConfigObjects&, const TInputs&)
{
    // Capping the radius at 0.99 keeps the point inside the unit circle without changing its
    // angle: 3 + 4i has magnitude 5 and is drawn at about (0.594, 0.792).
    const float r = std::max(std::min(magnitude(point), 0.99f), 0.0f);
    const float a = std::atan2(point.value.imag(), point.value.real());
    return QPointF(double(r * std::cos(a)), double(r * std::sin(a)));
}

// Half of 20 log10 is 10 log10 of the magnitude, so 0.1 gives -10 and the floor becomes -100.
// Unlike the magnitude charts, the result is not limited to the config's range here.
QPointF WBQChartScanDataProcessor::loss(const TScanPoint& point, const Config::WBQChartConfigObjects& config, const TInputs&)
{
    // The power ratio on the floor of the magnitude charts: a perfect match
    // is drawn at the bottom, not as total reflection.
    double value = double(logMagDb(magnitude(point))) / 2.0;
    const Config::WBQConfigLoss* loss_config = config.getLossConfig();
    // Per meter, -10 over a cable length of 5 becomes -2; the length must not be 0.
    if (loss_config->getDomain() == EWBQLossType::LOSS_DB_PER_METER)
        value /= loss_config->getCableLength();
    return QPointF(double(point.frequency), value);
}

QPointF WBQChartScanDataProcessor::impedanceAbs(const TScanPoint& point, const Config::WBQChartConfigObjects&,
                                                const TInputs& inputs)
{
    return QPointF(double(point.frequency), double(std::abs(impedance(point, inputs.ref_impedance))));
}

QPointF WBQChartScanDataProcessor::impedanceRe(const TScanPoint& point, const Config::WBQChartConfigObjects&,
                                               const TInputs& inputs)
{
    return QPointF(double(point.frequency), double(impedance(point, inputs.ref_impedance).real()));
}

QPointF WBQChartScanDataProcessor::impedanceIm(const TScanPoint& point, const Config::WBQChartConfigObjects&,
                                               const TInputs& inputs)
{
    return QPointF(double(point.frequency), double(impedance(point, inputs.ref_impedance).imag()));
}

// Each step between neighbouring raw phases is brought into -pi .. pi, and the whole turns this
// takes are summed and added to all later phases. For 3.0 followed by -3.0 the step is -6.0, which
// wraps to about 0.283; the sum becomes 2 pi and the second phase about 3.283.
void WBQChartScanDataProcessor::unwrap(QVector<double>& p)
{
    const int n = p.size();
    if (n < 2)
        return;
    // A phase that is not finite stays as it is and is stepped over: the
    // next one is unwrapped against the last finite phase.
    double sum = 0.0;
    double previous = 0.0;
    bool has_previous = false;
    for (int i = 0; i < n; ++i) {
        const double phase = p[i];
        if (!std::isfinite(phase))
            continue;
        if (has_previous) {
            const double d = phase - previous;
            double m = d + PI - std::floor((d + PI) / TWO_PI) * TWO_PI - PI;
            // The wrap maps a step of +pi to -pi. Restoring the sign keeps a rising half turn
            // rising, so no full turn is subtracted.
            if (std::fabs(m - (-PI)) <= 1e-6 && d > 0.0)
                m = PI;
            // Steps shorter than pi add exactly 0, which keeps rounding errors of the wrap out of
            // the sum.
            sum += std::fabs(d) < PI ? 0.0 : m - d;
        }
        // The raw phase is kept, not the corrected one, because sum already carries every earlier
        // turn.
        previous = phase;
        has_previous = true;
        p[i] = phase + sum;
    }
}

void WBQChartScanDataProcessor::unwrappedPhase(const QVector<TScanPoint>& scan, QVector<QPointF>& out)
{
    out.clear();
    const int n = scan.size();
    if (n < 2)
        return;
    QVector<double> p = phasesOf(scan);
    unwrap(p);
    out.resize(n);
    for (int i = 0; i < n; ++i)
        out[i] = QPointF(double(scan[i].frequency), p[i] * RAD_TO_DEG);
}

void WBQChartScanDataProcessor::groupDelay(const QVector<TScanPoint>& scan, QVector<QPointF>& out,
                                           double freq_step_hz)
{
    out.clear();
    const int n = scan.size();
    if (n < 2)
        return;
    QVector<double> p = phasesOf(scan);
    // Without unwrapping, a jump of a full turn between two points would show up as a false delay
    // spike.
    unwrap(p);
    out.resize(n);
    for (int i = 0; i + 1 < n; ++i) {
        // Delay is -1/360 of the phase slope in degrees per Hz, scaled to nanoseconds. A fall of
        // 36 degrees over a step of 1 MHz gives 100 ns.
        const double g = (p[i + 1] * RAD_TO_DEG - p[i] * RAD_TO_DEG) / freq_step_hz * -0.002777777777777778
            * 1000000000.0;
        out[i] = QPointF(double(scan[i].frequency), g);
    }
    // The last point has no successor to take a difference with, so it repeats the delay before
    // it; n >= 2 guarantees there is one.
    out[n - 1] = QPointF(double(scan[n - 1].frequency), out[n - 2].y());
}

void WBQChartScanDataProcessor::computeDTF(QVector<TScanPoint>& scan)
{
    const int n = scan.size();
    if (n == 0)
        return;
    // A value that is not finite would spread over every bin: it counts as
    // no reflection.
    ZCore::UtilityModules::ZMath::ComplexVector values(n);
    for (int i = 0; i < n; ++i)
        values[i] = isFinite(scan[i]) ? scan[i].value : std::complex<float>();
    ZCore::UtilityModules::ZMath::fft(values, true);
    const int m = values.size();
    // Makes up for the padding to m values: 201 points in 256 bins are raised by about 1.274, and
    // a count that is already a power of two by 1. The frequencies in scan mean nothing after
    // this, so dtfPoints builds x from the index.
    const float ratio = float(m) / float(n);
    scan.resize(m);
    for (int k = 0; k < m; ++k)
        scan[k].value = values[k] * ratio;
}

void WBQChartScanDataProcessor::dtfPoints(const QVector<TScanPoint>& transformed, QVector<QPointF>& out,
                                          double range, double min, double max)
{
    const int m = transformed.size();
    out.resize(m);
    // No signal lies on the floor of the axis; a level that is not a
    // number is not drawn.
    for (int k = 0; k < m; ++k) {
        const float mag = magnitude(transformed[k]);
        // The last point lies one step short of range: with range 100 and 256 points the step is
        // 0.390625 and the last x is 99.609375.
        const double x = range / m * k;
        if (std::isnan(mag))
            out[k] = QPointF(x, std::numeric_limits<double>::quiet_NaN());
        else
            out[k] = QPointF(x, clamp(mag > 0.0f ? double(20.0f * std::log10(mag)) : min, min, max));
    }
}

void WBQChartScanDataProcessor::findDTFPeaks(const QVector<QPointF>& points, QVector<int>& peaks, double range,
                                             double start, double width)
{
    peaks.clear();
    peaks.resize(DTF_PEAKS);
    const int m = points.size();
    const double bin = m > 0 ? range / m : 0.0;
    // Without a usable bin (no time range yet) the window is empty.
    double first = 0.0;
    double count = 0.0;
    if (bin > 0.0 && std::isfinite(bin) && std::isfinite(start) && std::isfinite(width)) {
        // Whole bins, rounded towards zero. A range of 256 over 1024 points has bins of 0.25, so a
        // start of 10.1 gives bin 40 and a width of 25 gives 100 bins.
        first = std::trunc(start / bin);
        count = std::trunc(width / bin);
    }
    // Both limits are applied while the values are still double, because converting one that does
    // not fit into int is undefined.
    const int s = int(std::max(0.0, std::min(first, double(ZCore::UtilityModules::ZMath::lastIndex(m)))));
    const int w = int(std::max(0.0, std::min(count, double(m - s))));
    // A copy, so that blanking found peaks below leaves the caller's series intact.
    QVector<QPointF> window = points.mid(s, w);
    // Bins blanked on each side of a peak, so that its flanks are not reported as further peaks: a
    // window of 100 bins gives 7, so up to 15 bins go per peak.
    const int f = int(w * 0.075);
    for (int i = 0; i < DTF_PEAKS; ++i) {
        int n = 0;
        // The strict comparison lets the first of equal levels win. Once the whole window is
        // blanked, n stays 0 and the remaining peaks repeat the first bin of the window.
        for (int k = 1; k < w; ++k) {
            if (window[k].y() > window[n].y())
                n = k;
        }
        peaks[i] = s + n;
        const int from = std::max(0, std::min(w, n - f));
        const int to = std::max(0, std::min(w, n + f + 1));
        // The marker has to lie below every level in the series, or a blanked bin could be picked
        // again.
        for (int k = from; k < to; ++k)
            window[k] = QPointF(0.0, -999.0);
    }
}

double WBQChartScanDataProcessor::frequencyStepOf(const QVector<TScanPoint>& scan)
{
    if (scan.size() < 2)
        return 0.0;
    // n points enclose n - 1 steps: 201 points over 200 MHz are 1 MHz apart. Only the ends are
    // read, so the points are taken as evenly spaced.
    return (double(scan.last().frequency) - double(scan.first().frequency)) / double(scan.size() - 1);
}

} // namespace WBQ
} // namespace ZChart
