#pragma once

#include "core/common/IFormatScanPointText.h"
#include "core/services/khm/trm/IKHMTracesFormatStrat.h"

#include <QtGlobal>

namespace ZData {
namespace KHM {
namespace TrM {
namespace Formats {

// The KHM trace text: the six header lines (start, stop, points, bandwidth,
// "!Data:" and "# Hz S RI R " with the reference impedance), then one line
// per point: the frequency in whole hertz, a tab, the level with 6 decimals
// and a tab. The same text under every file name.
class KHMTracesFormatStratS11Text : public IKHMTracesFormatStrat, public ZCore::IFormatScanPointText {
public:
    // Most points a trace text may hold; no sweep comes near it.
    static constexpr int MAX_POINTS = 65535;

    ~KHMTracesFormatStratS11Text() override;

    // Writes the points that refreshPoints() gives.
    void write(KHMTraceData* trace, QIODevice* device) override;
    // Header lines are taken by position, not by label; a value that is no
    // number reads as 0. Null when the points count is negative or above
    // MAX_POINTS. The trace is made for the count and holds the points of
    // the data lines there are, at most that count (a text cut short holds
    // fewer); a line without a finite frequency and a level is no point and
    // is passed over. A level written as nan or inf was not measured: the
    // point keeps it as NaN.
    KHMTraceData* read(QIODevice* device) override;

    // The level (the real part), a tab and a line end.
    void writePoint(QTextStream& stream, const ZData::TScanPoint& point) override;
    // A frequency in hertz and a level.
    void readPoint(QTextStream& stream, ZData::TScanPoint& point) override;

    // The text of the trace, its data lines through the point writer; what
    // the trace and the holder writers share.
    static void writeTrace(KHMTraceData* trace, QIODevice* device, ZCore::IFormatScanPointText& point_writer);
};

} // namespace Formats
} // namespace TrM
} // namespace KHM
} // namespace ZData
