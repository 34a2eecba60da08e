#pragma once

#include "core/common/TScanPoint.h"
#include "core/services/WBQ/EWBQScanChannels.h"

#include <QPointF>

namespace ZData {
namespace WBQ {
class SWBQDataScan;
}
}

namespace ZChart {
namespace WBQ {

class ZWBQChartView;
class ZWBQMark;

// Where a mark's data comes from: the live scan or one stored trace. Values
// are in MHz.
class AWBQMarkSource {
public:
    explicit AWBQMarkSource(ZWBQMark* target_mark);
    virtual ~AWBQMarkSource();
    AWBQMarkSource(const AWBQMarkSource&) = delete;
    AWBQMarkSource& operator=(const AWBQMarkSource&) = delete;

    virtual ZData::TScanPoint scanPointAt(quint16 channel, int index) const = 0;
    virtual bool hasPoint(quint16 channel, int index) const = 0;
    virtual QPointF chartPointAt(int index) const = 0;
    virtual double startValue() const = 0;
    virtual double stopValue() const = 0;
    virtual double spanValue() const = 0;
    virtual int pointCount() const = 0;

protected:
    ZWBQChartView* _chart_view = nullptr;
    ZWBQMark* _target_mark = nullptr;
    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
};

} // namespace WBQ
} // namespace ZChart
