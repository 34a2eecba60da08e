#pragma once

#include "core/common/IFormatScanPointText.h"
#include "core/services/WBQ/trm/IWBQTracesFormatStrat.h"

#include <QtGlobal>

namespace ZData {
namespace WBQ {
namespace TrM {
namespace Formats {

// One-port trace text: one channel per file, S11 for "s1p" (channel 1) and
// S21 alone for "s21p" (channel 2). Point lines: frequency, re, im.
class WBQTracesFormatStratS11Text : public IWBQTracesFormatStrat, public ZCore::IFormatScanPointText {
public:
    // The channel is clamped to 1..2.
    explicit WBQTracesFormatStratS11Text(quint16 channel);
    ~WBQTracesFormatStratS11Text() override;

    quint16 getChannel() const;

    // Writes at most as many points as the channel holds; "!Points:" tells
    // how many. A two-channel trace keeps only the written channel.
    void write(WBQTraceData* trace, QIODevice* device) override;
    QVector<quint16> neededChannels() const override;
    WBQTraceData* read(QIODevice* device) override;

    // re, a tab, im and a line feed.
    void writePoint(QTextStream& stream, const ZData::TScanPoint& point) override;
    // frequency, re and im.
    void readPoint(QTextStream& stream, ZData::TScanPoint& point) override;

private:
    quint16 _channel;
};

} // namespace Formats
} // namespace TrM
} // namespace WBQ
} // namespace ZData
