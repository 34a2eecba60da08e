#pragma once

#include "core/common/IFormatScanPointText.h"
#include "core/services/WBQ/trm/IWBQTracesFormatStrat.h"

namespace ZData {
namespace WBQ {
namespace TrM {
namespace Formats {

// Two-port trace text ("s2p"): S11 and S21 on one line per point, followed by
// zeros in the S12 and S22 places.
class WBQTracesFormatStratS21Text : public IWBQTracesFormatStrat, public ZCore::IFormatScanPointText {
public:
    WBQTracesFormatStratS21Text();
    ~WBQTracesFormatStratS21Text() override;

    // Writes as many points as both channels hold; "!Points:" tells how many.
    void write(WBQTraceData* trace, QIODevice* device) override;
    QVector<quint16> neededChannels() const override;
    WBQTraceData* read(QIODevice* device) override;

    // re, a tab and im, no line end.
    void writePoint(QTextStream& stream, const ZData::TScanPoint& point) override;
    // re and im.
    void readPoint(QTextStream& stream, ZData::TScanPoint& point) override;
};

} // namespace Formats
} // namespace TrM
} // namespace WBQ
} // namespace ZData
