#pragma once

#include "core/services/khm/ds/KHMScanPoint.h"

#include <QPointF>

namespace ZData {
namespace KHM {
class SKHMDataScan;
}
}

namespace ZChart {
namespace KHM {

class ZKHMChartView;
class ZKHMMark;

// Where a mark's points come from: the live scan of the view's range, a
// stored trace or the trace holder. Values are in MHz.
class AKHMMarkSource {
public:
    explicit AKHMMarkSource(ZKHMMark* target_mark);
    virtual ~AKHMMarkSource();
    AKHMMarkSource(const AKHMMarkSource&) = delete;
    AKHMMarkSource& operator=(const AKHMMarkSource&) = delete;

    virtual ZData::KHM::DS::KHMScanPoint scanPointAt(int index) const = 0;
    virtual bool hasPoint(int index) const = 0;
    virtual QPointF chartPointAt(int index) const = 0;
    virtual double startValue() const = 0;
    virtual double stopValue() const = 0;
    virtual double spanValue() const = 0;
    virtual int pointCount() const = 0;

protected:
    // The point of the mark's series as the view draws it.
    QPointF viewSeriesPoint(int index) const;

    ZKHMChartView* _chart_view = nullptr;
    ZKHMMark* _target_mark = nullptr;
    ZData::KHM::SKHMDataScan* _khm_ds = nullptr;
};

} // namespace KHM
} // namespace ZChart
