#include "WBQDataMarkProcessor.h"

#include "charts/WBQ/WBQChartScanDataProcessor.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "charts/WBQ/config/WBQConfigLoss.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Generics.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/WBQServices.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace ZChart {
namespace WBQ {

namespace {

using R = ZCore::LM::TranslateRegistry;
using ZCore::UtilityModules::Generics::justified;
using ZCore::UtilityModules::Generics::numberText;

const float kDegPerRad = 57.29578f;
const float kNearUnity = 0.999999f;
const double kPi = 3.14159265358979323846;

QString tr(int entry)
{
    return R::instance()->text(entry);
}

QString unit(int entry)
{
    return QLatin1Char(' ') + tr(entry);
}

QString line(int name_entry, double value, const QString& unit_text, bool is_delta, int precision = 2)
{
    return justified(tr(name_entry), numberText(value, 'f', precision, is_delta), unit_text, QLatin1Char(' '),
                     WBQDataMarkProcessor::LINE_WIDTH);
}

std::complex<float> impedanceOf(float re, float im, float z0)
{
    return std::complex<float>(z0 * (re + 1.0f), z0 * im) / std::complex<float>(1.0f - re, -im);
}

// The frequency value of an impedance or admittance read-out as whole
// hertz; false when it cannot stand for a frequency (a delta read-out
// with the reference at or above the mark, or a value beyond 64 bits).
bool wholeHertz(float value, bool is_delta, quint64& hertz)
{
    const bool usable = is_delta ? value > 0.0f : value >= 0.0f;
    if (!usable || !(value < 1.8e19f))
        return false;
    hertz = quint64(value);
    return true;
}

// Third line of impedance and admittance: inductance for a positive
// reactance (resp. negative susceptance), else capacitance.
QString reactiveLine(float value, bool is_admittance, float frequency, bool is_delta)
{
    quint64 hertz = 0;
    if (!wholeHertz(frequency, is_delta, hertz))
        return WBQDataMarkProcessor::noDataText();
    const double f = double(hertz);
    const double omega = double(float(f * 6.283185307179586));
    if (!is_admittance) {
        if (value > 0.0f)
            return WBQDataMarkProcessor::labelInductance(double(value) * 1e9 / omega, is_delta);
        return WBQDataMarkProcessor::labelCapacitance(1e12 / (double(-value) * 2.0 * kPi * f), is_delta);
    }
    if (value > 0.0f)
        return WBQDataMarkProcessor::labelCapacitance(double(value) * 1e12 / omega, is_delta);
    return WBQDataMarkProcessor::labelInductance(1e9 / (double(-value) * 2.0 * kPi * f), is_delta);
}

QString scaledLine(int name_entry, double value, int small_unit, int large_unit, bool is_delta)
{
    if (std::isfinite(value)) {
        if (value < 1000.0)
            return line(name_entry, value, unit(small_unit), is_delta);
        if (value < 1000000.0)
            return line(name_entry, value / 1000.0, unit(large_unit), is_delta);
    }
    // Also not-a-number, and the infinity of a reactance or susceptance of
    // exactly 0, whatever its sign.
    return justified(tr(name_entry), tr(R::MARK_INF), QString(), QLatin1Char(' '), WBQDataMarkProcessor::LINE_WIDTH);
}

// A value that is not finite does not exist: its label is the no-data
// text, never an inf or nan.
bool hasPoint(const QPointF& chart_point)
{
    return chart_point.x() > WBQDataMarkProcessor::NO_POINT_X && std::isfinite(chart_point.x())
        && std::isfinite(chart_point.y());
}

bool hasValues(const QVector<float>& values, int count)
{
    if (values.size() < count)
        return false;
    return std::all_of(values.cbegin(), values.cend(), [](float v) { return std::isfinite(v); });
}

} // namespace

WBQDataMarkProcessor::WBQDataMarkProcessor(ZWBQChartView* chart_view)
    : _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
}

WBQDataMarkProcessor::~WBQDataMarkProcessor() = default;

void WBQDataMarkProcessor::create()
{
    _wbq_ds = ZData::WBQ::Services::dataScan();
    Z_ASSERT_PTR(_wbq_ds);

    using T = EWBQMarkType;
    _value_table.clear();
    _value_table.insert(T::RE_IM, &WBQDataMarkProcessor::dataReIm);
    _value_table.insert(T::MAG, &WBQDataMarkProcessor::dataMagPhase);
    _value_table.insert(T::LMAG, &WBQDataMarkProcessor::dataLogMagPhase);
    _value_table.insert(T::SWR, &WBQDataMarkProcessor::dataSWR);
    _value_table.insert(T::IMPED, [this](const ZData::TScanPoint& p) { return dataImpedance(p, refImpedance()); });
    _value_table.insert(T::ADMIT, [this](const ZData::TScanPoint& p) { return dataAdmittance(p, refImpedance()); });
    _value_table.insert(T::TRACE,
                        [this](const ZData::TScanPoint& p) { return dataTrace(chartType(), p, refImpedance()); });
    _value_table.insert(T::MIN_VALUE, _value_table.value(T::TRACE));
    _value_table.insert(T::MAX_VALUE, _value_table.value(T::TRACE));

    _label_table.clear();
    _label_table.insert(T::RE_IM, [](const QVector<float>& v, const QPointF&, bool d) { return labelReIm(v, d); });
    _label_table.insert(T::MAG, [](const QVector<float>& v, const QPointF&, bool d) { return labelMagPhase(v, d); });
    _label_table.insert(T::LMAG,
                        [](const QVector<float>& v, const QPointF&, bool d) { return labelLogMagPhase(v, d); });
    _label_table.insert(T::SWR, [](const QVector<float>& v, const QPointF&, bool d) { return labelSWR(v, d); });
    _label_table.insert(T::IMPED,
                        [](const QVector<float>& v, const QPointF&, bool d) { return labelImpedance(v, d); });
    _label_table.insert(T::ADMIT,
                        [](const QVector<float>& v, const QPointF&, bool d) { return labelAdmittance(v, d); });
    _label_table.insert(T::LOSS,
                        [this](const QVector<float>&, const QPointF& p, bool d) { return labelLoss(p, d, lossType()); });
    _label_table.insert(T::DTF_POINT, [this](const QVector<float>&, const QPointF& p, bool d) {
        return labelDTFPoint(p, d, dtfDomain());
    });
    _label_table.insert(T::DTF_PEAK, _label_table.value(T::DTF_POINT));
    _label_table.insert(T::TRACE, [this](const QVector<float>& v, const QPointF& p, bool d) {
        return labelTrace(chartType(), v, p, d, lossType(), dtfDomain());
    });
    _label_table.insert(T::MIN_VALUE, _label_table.value(T::TRACE));
    _label_table.insert(T::MAX_VALUE, _label_table.value(T::TRACE));
}

QVector<float> WBQDataMarkProcessor::values(const ZData::TScanPoint& point, EWBQMarkType type) const
{
    const auto it = _value_table.constFind(type);
    return it == _value_table.constEnd() ? QVector<float>() : (*it)(point);
}

QVector<float> WBQDataMarkProcessor::deltaValues(const ZData::TScanPoint& point, const ZData::TScanPoint& reference,
                                                 EWBQMarkType type) const
{
    const auto it = _value_table.constFind(type);
    if (it == _value_table.constEnd())
        return {};
    QVector<float> result = (*it)(point);
    const QVector<float> ref = (*it)(reference);
    for (int i = 0; i < result.size() && i < ref.size(); ++i)
        result[i] -= ref[i];
    return result;
}

QString WBQDataMarkProcessor::label(const QVector<float>& values, const QPointF& chart_point, bool is_delta,
                                    EWBQMarkType type) const
{
    const auto it = _label_table.constFind(type);
    return it == _label_table.constEnd() ? noDataText() : (*it)(values, chart_point, is_delta);
}

QString WBQDataMarkProcessor::noDataText()
{
    return tr(R::MARK_NO_DATA);
}

QVector<float> WBQDataMarkProcessor::dataReIm(const ZData::TScanPoint& point)
{
    return {point.value.real() * 1000.0f, point.value.imag() * 1000.0f};
}

QVector<float> WBQDataMarkProcessor::dataMagPhase(const ZData::TScanPoint& point)
{
    const float re = point.value.real();
    const float im = point.value.imag();
    return {std::hypot(re, im), std::atan2(im, re) * kDegPerRad};
}

QVector<float> WBQDataMarkProcessor::dataLogMagPhase(const ZData::TScanPoint& point)
{
    const float re = point.value.real();
    const float im = point.value.imag();
    return {WBQChartScanDataProcessor::logMagDb(std::hypot(re, im)), std::atan2(im, re) * kDegPerRad};
}

QVector<float> WBQDataMarkProcessor::dataSWR(const ZData::TScanPoint& point)
{
    const float m = std::hypot(point.value.real(), point.value.imag());
    // Beyond total reflection there is no SWR.
    if (!(m <= 1.0f))
        return {std::numeric_limits<float>::quiet_NaN()};
    return {(m + 1.0f) / (1.0f - m)};
}

QVector<float> WBQDataMarkProcessor::dataImpedance(const ZData::TScanPoint& point, float ref_impedance)
{
    float re = point.value.real();
    float im = point.value.imag();
    const float frequency = float(point.frequency);
    // A reflection that is not finite was not measured: no data.
    if (!std::isfinite(re) || !std::isfinite(im)) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, frequency};
    }
    if (!std::isfinite(ref_impedance)) {
        qWarning() << "WBQDataMarkProcessor: dataImpedance: invalid input, returning zeros";
        return {0.0f, 0.0f, frequency};
    }
    const float m = std::hypot(re, im);
    if (std::hypot(1.0f - re, -im) < 1e-6f && m > kNearUnity) {
        qWarning() << "WBQDataMarkProcessor: dataImpedance: |S| is near 1 (" << m
                   << "), clamping to avoid overflow";
        re = re / m * kNearUnity;
        im = im / m * kNearUnity;
    }
    const std::complex<float> z = impedanceOf(re, im, ref_impedance);
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) {
        qWarning() << "WBQDataMarkProcessor: dataImpedance: computed impedance is non-finite, returning zeros";
        return {0.0f, 0.0f, frequency};
    }
    return {z.real(), z.imag(), frequency};
}

QVector<float> WBQDataMarkProcessor::dataAdmittance(const ZData::TScanPoint& point, float ref_impedance)
{
    if (!std::isfinite(point.value.real()) || !std::isfinite(point.value.imag())) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, float(point.frequency)};
    }
    const std::complex<float> z = impedanceOf(point.value.real(), point.value.imag(), ref_impedance);
    const std::complex<float> y = std::complex<float>(1.0f, 0.0f) / z;
    return {y.real(), y.imag(), float(point.frequency)};
}

QVector<float> WBQDataMarkProcessor::dataTrace(EWBQChartType chart_type, const ZData::TScanPoint& point,
                                               float ref_impedance)
{
    switch (chart_type) {
    case EWBQChartType::SMITH: return dataImpedance(point, ref_impedance);
    case EWBQChartType::POLAR: return dataReIm(point);
    case EWBQChartType::LIN_PHASE:
    case EWBQChartType::LOG_MAG:
    case EWBQChartType::UNWRAP_PHASE: return dataLogMagPhase(point);
    case EWBQChartType::LIN_MAG: return dataMagPhase(point);
    case EWBQChartType::SWR: return dataSWR(point);
    default: return {};
    }
}

QString WBQDataMarkProcessor::labelReIm(const QVector<float>& values, bool is_delta)
{
    if (!hasValues(values, 2))
        return noDataText();
    return QStringLiteral("%1\n%2").arg(line(R::COMPLEX_REAL, values[0], QString(), is_delta),
                                        line(R::COMPLEX_IMAG, values[1], QString(), is_delta));
}

QString WBQDataMarkProcessor::labelMagPhase(const QVector<float>& values, bool is_delta)
{
    if (!hasValues(values, 2))
        return noDataText();
    return QStringLiteral("%1\n%2").arg(line(R::MARK_MAG, values[0], QString(), is_delta),
                                        line(R::MARK_PH, values[1], tr(R::UNITS_DEGREE), is_delta));
}

QString WBQDataMarkProcessor::labelLogMagPhase(const QVector<float>& values, bool is_delta)
{
    if (!hasValues(values, 2))
        return noDataText();
    return QStringLiteral("%1\n%2").arg(line(R::MARK_LMAG, values[0], unit(R::UNITS_DECIBEL), is_delta),
                                        line(R::MARK_PH, values[1], tr(R::UNITS_DEGREE), is_delta));
}

QString WBQDataMarkProcessor::labelSWR(const QVector<float>& values, bool is_delta)
{
    if (!hasValues(values, 1))
        return noDataText();
    return line(R::MARK_SWR, values[0], QString(), is_delta);
}

QString WBQDataMarkProcessor::labelImpedance(const QVector<float>& values, bool is_delta)
{
    if (!hasValues(values, 3))
        return noDataText();
    return QStringLiteral("%1\n%2\n%3")
        .arg(line(R::MARK_IMP_R, values[0], unit(R::UNITS_OHM), is_delta),
             line(R::MARK_IMP_X, values[1], unit(R::UNITS_OHM), is_delta),
             reactiveLine(values[1], false, values[2], is_delta));
}

QString WBQDataMarkProcessor::labelAdmittance(const QVector<float>& values, bool is_delta)
{
    if (!hasValues(values, 3))
        return noDataText();
    const QString milli_siemens = QLatin1Char(' ') + tr(R::UNITS_MILLI) + tr(R::UNITS_SIEMENS);
    return QStringLiteral("%1\n%2\n%3")
        .arg(line(R::MARK_ADM_G, 1000.0 * double(values[0]), milli_siemens, is_delta),
             line(R::MARK_ADM_B, 1000.0 * double(values[1]), milli_siemens, is_delta),
             reactiveLine(values[1], true, values[2], is_delta));
}

QString WBQDataMarkProcessor::labelCapacitance(double pico_farad, bool is_delta)
{
    return scaledLine(R::MARK_CAP_C, pico_farad, R::UNITS_PICO_FARAD, R::UNITS_NANO_FARAD, is_delta);
}

QString WBQDataMarkProcessor::labelInductance(double nano_henry, bool is_delta)
{
    return scaledLine(R::MARK_IND_L, nano_henry, R::UNITS_NANO_HENRY, R::UNITS_MICRO_HENRY, is_delta);
}

QString WBQDataMarkProcessor::labelLoss(const QPointF& chart_point, bool is_delta, EWBQLossType loss_type)
{
    if (!hasPoint(chart_point))
        return noDataText();
    return line(R::MARK_LOSS, chart_point.y(),
                QLatin1Char(' ') + ZCore::EnumPrinter<EWBQLossType>::toString(loss_type), is_delta, 3);
}

QString WBQDataMarkProcessor::labelDTFPoint(const QPointF& chart_point, bool is_delta, EWBQDTFDomain domain)
{
    if (!hasPoint(chart_point))
        return noDataText();
    using P = ZCore::EnumPrinter<EWBQDTFDomain>;
    const QString first = justified(P::toString(domain) + QLatin1Char(':'),
                                    numberText(chart_point.x(), 'f', 2, is_delta),
                                    QLatin1Char(' ') + P::toUnitString(domain), QLatin1Char(' '), LINE_WIDTH);
    return QStringLiteral("%1\n%2").arg(first,
                                        line(R::MARK_LMAG, chart_point.y(), unit(R::UNITS_DECIBEL), is_delta));
}

QString WBQDataMarkProcessor::labelTrace(EWBQChartType chart_type, const QVector<float>& values,
                                         const QPointF& chart_point, bool is_delta, EWBQLossType loss_type,
                                         EWBQDTFDomain domain)
{
    switch (chart_type) {
    case EWBQChartType::SMITH: return labelImpedance(values, is_delta);
    case EWBQChartType::POLAR: return labelReIm(values, is_delta);
    case EWBQChartType::LIN_PHASE:
    case EWBQChartType::LOG_MAG: return labelLogMagPhase(values, is_delta);
    case EWBQChartType::LIN_MAG: return labelMagPhase(values, is_delta);
    case EWBQChartType::SWR: return labelSWR(values, is_delta);
    case EWBQChartType::DTF: return labelDTFPoint(chart_point, is_delta, domain);
    case EWBQChartType::LOSS: return labelLoss(chart_point, is_delta, loss_type);
    case EWBQChartType::UNWRAP_PHASE:
        return hasPoint(chart_point) ? line(R::MARK_PH, chart_point.y(), tr(R::UNITS_DEGREE), is_delta)
                                     : noDataText();
    case EWBQChartType::GROUP_DELAY:
        return hasPoint(chart_point)
            ? line(R::MARK_GROUP_DELAY, chart_point.y(), unit(R::UNITS_NANO_SECOND), is_delta)
            : noDataText();
    case EWBQChartType::IMP_ABS:
    case EWBQChartType::IMP_RE:
    case EWBQChartType::IMP_IM:
        return std::isfinite(chart_point.y()) ? line(R::MARK_RESISTANCE_SHORT, chart_point.y(), unit(R::UNITS_OHM), is_delta)
                                              : noDataText();
    default: return noDataText();
    }
}

float WBQDataMarkProcessor::refImpedance() const
{
    return _wbq_ds ? _wbq_ds->getRefImpedance() : 50.0f;
}

EWBQChartType WBQDataMarkProcessor::chartType() const
{
    return _chart_view ? _chart_view->getChartType() : EWBQChartType::NONE;
}

EWBQLossType WBQDataMarkProcessor::lossType() const
{
    const ZWBQChartConfig* config = _chart_view ? _chart_view->getChartConfig() : nullptr;
    return config && config->getLossConfig() ? config->getLossConfig()->getDomain() : EWBQLossType::LOSS_DB;
}

EWBQDTFDomain WBQDataMarkProcessor::dtfDomain() const
{
    const ZWBQChartConfig* config = _chart_view ? _chart_view->getChartConfig() : nullptr;
    return config && config->getDTFConfig() ? config->getDTFConfig()->getDomain() : EWBQDTFDomain::TIME;
}

} // namespace WBQ
} // namespace ZChart
