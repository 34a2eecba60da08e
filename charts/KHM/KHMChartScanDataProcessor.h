#pragma once

#include "charts/KHM/EKHMChartType.h"
#include "core/common/IFactoryMethod.h"

#include <QHash>
#include <QPointF>
#include <QVector>
#include <functional>

namespace ZData {
namespace KHM {
class SKHMDataScan;
}
}

namespace ZChart {
namespace KHM {

class ZKHMChartView;

// Point converters per chart type, through which chart points pass before
// they are drawn. The spectrum has none: its points pass unchanged.
class KHMChartScanDataProcessor : public ZCore::IFactoryMethod {
public:
    using Converter = std::function<QPointF(const QPointF&)>;

    explicit KHMChartScanDataProcessor(ZKHMChartView* chart_view);
    ~KHMChartScanDataProcessor() override;

    void create() override;
    // destination[i] = converter(source[i]) for every source index (the
    // caller sizes the destination); nothing without a converter.
    void process(const QVector<QPointF>& source, QVector<QPointF>& destination, EKHMChartType chart_type) const;

private:
    ZKHMChartView* _chart_view = nullptr;
    ZData::KHM::SKHMDataScan* _khm_ds = nullptr;
    QHash<EKHMChartType, Converter> _converters;
};

} // namespace KHM
} // namespace ZChart
