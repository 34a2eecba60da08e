#pragma once

#include "core/common/IFormatScanPointText.h"
#include "core/services/JNX/trm/IJNXTracesFormatStrat.h"

#include <QtGlobal>

namespace ZData {
namespace JNX {
namespace TrM {
namespace Formats {

// The one-port trace text ("s1p"): the six header lines of the WBQ S11 text,
// then one line per point: frequency in hertz, a tab, re, a tab, im.
// Reading goes by line position (start, stop, points, bandwidth, two lines
// passed over, then the points), as the instrument's own files are laid
// out, and the first four lines must carry their labels.
class JNXTracesFormatStratS11Text : public IJNXTracesFormatStrat, public ZCore::IFormatScanPointText {
public:
    // The most points a file may announce; more is no trace of this family.
    static constexpr int MAX_FILE_POINTS = 100000;

    JNXTracesFormatStratS11Text();
    ~JNXTracesFormatStratS11Text() override;

    // "!Points:" and the point lines go by the trace's point count, or by the
    // points it holds when it holds fewer (a scan copied mid-sweep).
    void write(JNXTraceData* trace, QIODevice* device) override;
    // A text whose first four lines are not the labelled header lines
    // gives a trace of no points. Null when "!Points:" is negative, above
    // MAX_FILE_POINTS or no finite number, or start or stop is not finite.
    // Otherwise a trace of the announced count holding the points of the
    // lines there are, at most that count (a text cut short holds fewer).
    // A line is a point when its frequency is a finite count of hertz and
    // its re and im are numbers of single precision; an re or im written
    // as nan or inf was not measured and is kept as read. Any other line is
    // passed over. A header value that is no number reads as 0.
    JNXTraceData* read(QIODevice* device) override;

    // re, a tab, im and a line feed.
    void writePoint(QTextStream& stream, const ZData::TScanPoint& point) override;
    // frequency, re and im.
    void readPoint(QTextStream& stream, ZData::TScanPoint& point) override;
};

} // namespace Formats
} // namespace TrM
} // namespace JNX
} // namespace ZData
