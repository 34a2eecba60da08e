#pragma once

#include "core/common/TScanPoint.h"
#include "core/services/WBQ/trm/IWBQTracesFillStrat.h"

#include <QVector>
#include <QtGlobal>

namespace ZData {
namespace WBQ {

class SWBQDataScan;
namespace DS {
class WBQRangeSliced;
}

namespace TrM {
namespace Fill {

// Fills one channel of a trace from the current scan: S11 for "s1p"
// (channel 1, one channel held), S21 for "s21p" (channel 2, S11 left empty).
class WBQTracesFillStratS11 : public IWBQTracesFillStrat {
public:
    // The channel is clamped to 1..2.
    explicit WBQTracesFillStratS11(quint16 channel);
    ~WBQTracesFillStratS11() override;

    quint16 getChannel() const;
    void fill(WBQTraceData* trace) override;

    // Copies at most n processed points of the channel into out and gives
    // point i the range's frequency i.
    static void copyChannel(const SWBQDataScan* wbq_ds, const DS::WBQRangeSliced* scan_range,
                            quint16 channel, int n, QVector<ZData::TScanPoint>& out);

private:
    quint16 _channel;
};

} // namespace Fill
} // namespace TrM
} // namespace WBQ
} // namespace ZData
