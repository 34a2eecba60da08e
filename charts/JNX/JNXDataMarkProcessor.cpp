#include "JNXDataMarkProcessor.h"

#include "charts/JNX/IJNXChartHost.h"
#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/JNX/config/JNXConfigDTF.h"
#include "charts/JNX/config/JNXConfigs.h"
#include "core/common/ZAssert.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXDataScan.h"

#include <cmath>
#include <complex>
#include <limits>

namespace ZChart {
namespace JNX {

using ZData::TScanPoint;
using W = WBQ::WBQDataMarkProcessor;

JNXDataMarkProcessor::JNXDataMarkProcessor(IJNXChartHost* chart_view)
    : _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
}

JNXDataMarkProcessor::~JNXDataMarkProcessor() = default;

void JNXDataMarkProcessor::create()
{
    _jnx_ds = ZData::JNX::Services::dataScan();
    Z_ASSERT_PTR(_jnx_ds);

    using T = EJNXMarkType;
    _value_table.clear();
    _value_table.insert(T::RE_IM, &W::dataReIm);
    _value_table.insert(T::MAG, &W::dataMagPhase);
    _value_table.insert(T::LMAG, &W::dataLogMagPhase);
    _value_table.insert(T::SWR, &W::dataSWR);
    _value_table.insert(T::IMPED, [this](const TScanPoint& p) { return dataImpedance(p, refImpedance()); });
    _value_table.insert(T::ADMIT, [this](const TScanPoint& p) { return W::dataAdmittance(p, refImpedance()); });
    _value_table.insert(T::TRACE, [this](const TScanPoint& p) { return dataTrace(chartType(), p, refImpedance()); });
    _value_table.insert(T::MIN_VALUE, _value_table.value(T::TRACE));
    _value_table.insert(T::MAX_VALUE, _value_table.value(T::TRACE));

    _label_table.clear();
    _label_table.insert(T::RE_IM, [](const QVector<float>& v, const QPointF&, bool d) { return W::labelReIm(v, d); });
    _label_table.insert(T::MAG, [](const QVector<float>& v, const QPointF&, bool d) { return W::labelMagPhase(v, d); });
    _label_table.insert(T::LMAG,
                        [](const QVector<float>& v, const QPointF&, bool d) { return W::labelLogMagPhase(v, d); });
    _label_table.insert(T::SWR, [](const QVector<float>& v, const QPointF&, bool d) { return W::labelSWR(v, d); });
    _label_table.insert(T::IMPED,
                        [](const QVector<float>& v, const QPointF&, bool d) { return W::labelImpedance(v, d); });
    _label_table.insert(T::ADMIT,
                        [](const QVector<float>& v, const QPointF&, bool d) { return W::labelAdmittance(v, d); });
    _label_table.insert(T::LOSS, [this](const QVector<float>&, const QPointF& p, bool d) {
        return W::labelLoss(p, d, lossType());
    });
    _label_table.insert(T::DTF_POINT, [this](const QVector<float>&, const QPointF& p, bool d) {
        return W::labelDTFPoint(p, d, dtfDomain());
    });
    _label_table.insert(T::DTF_PEAK, _label_table.value(T::DTF_POINT));
    _label_table.insert(T::TRACE, [this](const QVector<float>& v, const QPointF& p, bool d) {
        return labelTrace(chartType(), v, p, d, lossType(), dtfDomain());
    });
    _label_table.insert(T::MIN_VALUE, _label_table.value(T::TRACE));
    _label_table.insert(T::MAX_VALUE, _label_table.value(T::TRACE));
}

QVector<float> JNXDataMarkProcessor::values(const TScanPoint& point, EJNXMarkType type) const
{
    const auto it = _value_table.constFind(type);
    return it == _value_table.constEnd() ? QVector<float>() : (*it)(point);
}

QVector<float> JNXDataMarkProcessor::deltaValues(const TScanPoint& point, const TScanPoint& reference,
                                                 EJNXMarkType type) const
{
    QVector<float> result = values(point, type);
    const QVector<float> ref = values(reference, type);
    for (int i = 0; i < result.size() && i < ref.size(); ++i)
        result[i] -= ref[i];
    return result;
}

QString JNXDataMarkProcessor::label(const QVector<float>& values, const QPointF& chart_point, bool is_delta,
                                   EJNXMarkType type) const
{
    const auto it = _label_table.constFind(type);
    return it == _label_table.constEnd() ? noValueText() : (*it)(values, chart_point, is_delta);
}

QString JNXDataMarkProcessor::noValueText()
{
    return W::noDataText();
}

QVector<float> JNXDataMarkProcessor::dataImpedance(const TScanPoint& point, float ref_impedance)
{
    const float re = point.value.real();
    const float im = point.value.imag();
    // A reflection that is not finite was not measured: no data.
    if (!std::isfinite(re) || !std::isfinite(im)) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, float(point.frequency)};
    }
    const std::complex<float> z
        = std::complex<float>(ref_impedance * (1.0f + re), ref_impedance * im) / std::complex<float>(1.0f - re, -im);
    return {z.real(), z.imag(), float(point.frequency)};
}

QVector<float> JNXDataMarkProcessor::dataTrace(EJNXChartType chart_type, const TScanPoint& point,
                                               float ref_impedance)
{
    if (chart_type == EJNXChartType::SMITH)
        return dataImpedance(point, ref_impedance);
    return W::dataTrace(wbqTwin(chart_type), point, ref_impedance);
}

QString JNXDataMarkProcessor::labelTrace(EJNXChartType chart_type, const QVector<float>& values,
                                         const QPointF& chart_point, bool is_delta, EJNXLossType loss_type,
                                         EJNXDTFDomain domain)
{
    return W::labelTrace(wbqTwin(chart_type), values, chart_point, is_delta, loss_type, domain);
}

float JNXDataMarkProcessor::refImpedance() const
{
    return _jnx_ds ? _jnx_ds->getRefImpedance() : 50.0f;
}

EJNXChartType JNXDataMarkProcessor::chartType() const
{
    return _chart_view ? _chart_view->getChartType() : EJNXChartType::NONE;
}

EJNXLossType JNXDataMarkProcessor::lossType() const
{
    const ZJNXChartConfig* config = _chart_view ? _chart_view->getChartConfig() : nullptr;
    return config ? config->getLossConfig()->getDomain() : EJNXLossType::LOSS_DB;
}

EJNXDTFDomain JNXDataMarkProcessor::dtfDomain() const
{
    const ZJNXChartConfig* config = _chart_view ? _chart_view->getChartConfig() : nullptr;
    return config ? config->getDTFConfig()->getDomain() : EJNXDTFDomain::TIME;
}

} // namespace JNX
} // namespace ZChart
