#include "KHMDataMarkProcessor.h"

#include "charts/KHM/ZKHMChartView.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Generics.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/EKHMGeneratorMode.h"
#include "core/services/khm/ds/KHMScanGenerator.h"

#include <cmath>

namespace ZChart {
namespace KHM {

using ZData::KHM::DS::KHMScanPoint;
using R = ZCore::LM::TranslateRegistry;

KHMDataMarkProcessor::KHMDataMarkProcessor(ZKHMChartView* chart_view)
    : _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
}

KHMDataMarkProcessor::~KHMDataMarkProcessor() = default;

void KHMDataMarkProcessor::create()
{
    _khm_calib = ZData::KHM::Services::calibration();
    Z_ASSERT_PTR(_khm_calib);
    _khm_ds = ZData::KHM::Services::dataScan();
    Z_ASSERT_PTR(_khm_ds);
    for (EKHMMarkType type : {EKHMMarkType::TRACE, EKHMMarkType::MIN_VALUE, EKHMMarkType::MAX_VALUE}) {
        _values.insert(type, [this](const KHMScanPoint& point) { return dataTrace(point); });
        _labels.insert(type, [this](const QVector<float>& values, const QPointF& chart_point, bool delta) {
            return labelTrace(values, chart_point, delta);
        });
    }
}

QVector<float> KHMDataMarkProcessor::values(const KHMScanPoint& point, EKHMMarkType mark_type) const
{
    const auto entry = _values.constFind(mark_type);
    return entry == _values.constEnd() ? QVector<float>() : (*entry)(point);
}

QVector<float> KHMDataMarkProcessor::deltaValues(const KHMScanPoint& point, const KHMScanPoint& reference,
                                                 EKHMMarkType mark_type) const
{
    const auto entry = _values.constFind(mark_type);
    if (entry == _values.constEnd())
        return {};
    QVector<float> v = (*entry)(point);
    const QVector<float> r = (*entry)(reference);
    for (int i = 0; i < v.size() && i < r.size(); ++i)
        v[i] -= r[i];
    return v;
}

QString KHMDataMarkProcessor::label(const QVector<float>& values, const QPointF& chart_point, bool delta,
                                    EKHMMarkType mark_type) const
{
    const auto entry = _labels.constFind(mark_type);
    if (entry == _labels.constEnd())
        return R::instance()->text(R::MARK_NO_DATA);
    return (*entry)(values, chart_point, delta);
}

QString KHMDataMarkProcessor::labelLine(const QString& name, double level, bool delta, const QString& unit)
{
    namespace G = ZCore::UtilityModules::Generics;
    // A level the instrument sent as NaN or infinity has no reading.
    if (!std::isfinite(level))
        return R::instance()->text(R::MARK_NO_DATA);
    return G::justified(name, G::numberText(level, 'f', 2, delta), QLatin1Char(' ') + unit, QLatin1Char(' '),
                        LABEL_WIDTH);
}

bool KHMDataMarkProcessor::isSpectrum() const
{
    return _chart_view && _chart_view->getChartType() == quint16(EKHMChartType::SPECTRUM);
}

QVector<float> KHMDataMarkProcessor::dataTrace(const KHMScanPoint& point) const
{
    if (!isSpectrum())
        return {};
    return {point.frequency, point.level};
}

QString KHMDataMarkProcessor::labelTrace(const QVector<float>&, const QPointF& chart_point, bool delta) const
{
    if (!isSpectrum())
        return R::instance()->text(R::MARK_NO_DATA);
    const ZData::KHM::DS::KHMScanGenerator* scan_generator = _khm_ds ? _khm_ds->getScanGenerator() : nullptr;
    const bool s21 = Z_ASSERT_PTR(scan_generator) && scan_generator->getMode() == quint8(ZData::KHM::DS::EKHMGeneratorMode::S21);
    const bool calibrated = Z_ASSERT_PTR(_khm_calib) && _khm_calib->isCalibrated();
    // A difference of two levels is a ratio, in dB even where the levels are in dBm.
    const bool relative = calibrated || delta;
    return labelLine(R::instance()->text(s21 ? R::AXIS_TITLE_S21 : R::AXIS_TITLE_LOG_MAGNITUDE), chart_point.y(),
                     delta, R::instance()->text(relative ? R::UNITS_DECIBEL : R::UNITS_DECIBEL_MILLI_WATT));
}

} // namespace KHM
} // namespace ZChart
