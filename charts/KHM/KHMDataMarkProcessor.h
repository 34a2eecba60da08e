#pragma once

#include "charts/KHM/EKHMMarkType.h"
#include "core/common/IFactoryMethod.h"
#include "core/services/khm/ds/KHMScanPoint.h"

#include <QHash>
#include <QPointF>
#include <QString>
#include <QVector>
#include <functional>

namespace ZData {
namespace KHM {
class SKHMCalibration;
class SKHMDataScan;
}
}

namespace ZChart {
namespace KHM {

class ZKHMChartView;

// What a KHM mark reads from a scan point, per mark type, and its line of
// the marks table.
class KHMDataMarkProcessor : public ZCore::IFactoryMethod {
public:
    static constexpr int LABEL_WIDTH = 23;

    explicit KHMDataMarkProcessor(ZKHMChartView* chart_view);
    ~KHMDataMarkProcessor() override;

    void create() override;

    // Empty for a mark type without an entry.
    QVector<float> values(const ZData::KHM::DS::KHMScanPoint& point, EKHMMarkType mark_type) const;
    QVector<float> deltaValues(const ZData::KHM::DS::KHMScanPoint& point,
                               const ZData::KHM::DS::KHMScanPoint& reference, EKHMMarkType mark_type) const;
    // "No data." for a mark type without an entry.
    QString label(const QVector<float>& values, const QPointF& chart_point, bool delta, EKHMMarkType mark_type) const;

    // The table line: name left, then the signed or plain level with its
    // unit, 23 characters unless the name is longer.
    static QString labelLine(const QString& name, double level, bool delta, const QString& unit);

private:
    QVector<float> dataTrace(const ZData::KHM::DS::KHMScanPoint& point) const;
    QString labelTrace(const QVector<float>& values, const QPointF& chart_point, bool delta) const;
    bool isSpectrum() const;

    ZKHMChartView* _chart_view = nullptr;
    ZData::KHM::SKHMCalibration* _khm_calib = nullptr;
    ZData::KHM::SKHMDataScan* _khm_ds = nullptr;
    QHash<EKHMMarkType, std::function<QVector<float>(const ZData::KHM::DS::KHMScanPoint&)>> _values;
    QHash<EKHMMarkType, std::function<QString(const QVector<float>&, const QPointF&, bool)>> _labels;
};

} // namespace KHM
} // namespace ZChart
