#pragma once

#include "charts/abstract/TMarkSource.h"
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
class AWBQMarkSource : public Abstract::TMarkSource<ZWBQMark, ZWBQChartView> {
public:
    explicit AWBQMarkSource(ZWBQMark* target_mark);
    ~AWBQMarkSource() override;

    virtual ZData::TScanPoint scanPointAt(quint16 channel, int index) const = 0;
    virtual bool hasPoint(quint16 channel, int index) const = 0;
    virtual double startValue() const = 0;
    virtual double stopValue() const = 0;
    virtual double spanValue() const = 0;
    virtual int pointCount() const = 0;

protected:
    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
};

} // namespace WBQ

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TMarkSource<WBQ::ZWBQMark, WBQ::ZWBQChartView>;
}
} // namespace ZChart
