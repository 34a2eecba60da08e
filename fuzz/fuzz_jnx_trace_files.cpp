// Feeds arbitrary text to the reflectometer's trace file reader.
//
// Properties:
// - a read gives no trace, or a trace of a count of at most 100,000 points
//   holding no more points than its count;
// - a trace written reads back as the trace written: its points, as many
//   as its header counts, the same bandwidth and frequencies, values to
//   the 6 decimals of the text and a value not measured (nan, inf) as it
//   was. This holds for the trace read from the input, and for a trace made
//   of the input's bytes as a sweep gives it to the writer, with values as
//   the instrument sent them, NaN and infinities among them;
// - lines that hold no point (blank, comment, frequency not finite,
//   overlong, too few numbers) put between the written point lines change
//   nothing: they are no points, and never crowd out one.

#include "FuzzSupport.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/formats/JNXTracesFormatStratS11Text.h"

#include <QBuffer>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using ZData::JNX::TrM::JNXTraceData;
using ZData::JNX::TrM::Formats::JNXTracesFormatStratS11Text;

namespace {

std::unique_ptr<JNXTraceData> readText(JNXTracesFormatStratS11Text& format, const QByteArray& text)
{
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    FUZZ_CHECK(buffer.open(QIODevice::ReadOnly));
    return std::unique_ptr<JNXTraceData>(format.read(&buffer));
}

QByteArray writeText(JNXTracesFormatStratS11Text& format, JNXTraceData& trace)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    FUZZ_CHECK(buffer.open(QIODevice::WriteOnly));
    format.write(&trace, &buffer);
    buffer.close();
    return bytes;
}

void checkTrace(const JNXTraceData& trace)
{
    FUZZ_CHECK(trace.getPointsCount() >= 0);
    FUZZ_CHECK(trace.getPointsCount() <= JNXTracesFormatStratS11Text::MAX_FILE_POINTS);
    FUZZ_CHECK(trace.getPoints().size() <= trace.getPointsCount());
}

// A finite part to the 6 decimals of the text; NaN and the infinities, the
// values not measured, as they were.
bool nearlyEqual(float written, float read)
{
    if (std::isnan(written))
        return std::isnan(read);
    if (std::isinf(written))
        return read == written;
    const double limit = 0.5e-6 + std::fabs(double(written)) * 1.2e-7;
    return std::fabs(double(written) - double(read)) <= limit;
}

bool sameTrace(const JNXTraceData& a, const JNXTraceData& b)
{
    // A trace cut short is written with the points it holds.
    if (a.getPoints().size() != b.getPointsCount() || b.getPoints().size() != b.getPointsCount()
        || a.getBandwidthHz() != b.getBandwidthHz())
        return false;
    for (int i = 0; i < a.getPoints().size(); ++i) {
        const ZData::TScanPoint& p = a.getPoints().at(i);
        const ZData::TScanPoint& q = b.getPoints().at(i);
        if (p.frequency != q.frequency || !nearlyEqual(p.value.real(), q.value.real())
            || !nearlyEqual(p.value.imag(), q.value.imag()))
            return false;
    }
    return true;
}

// Lines that hold no point, put between the written ones.
const QList<QByteArray> NO_POINT_LINES = {"", " \t", "! note", "nan\tnan\tnan", "inf\t0.5\t0.5",
                                         "-1000000\t0.5\t0.5", "1000000\t0.5", "1000000,0.5,0.25", "abc def ghi"};

// A trace as a sweep gives it to the writer, made of the input's bytes:
// bandwidth and reference impedance, then per point a byte choosing the
// kind of re and im, a frequency of 6 bytes (a sweep's lie far below
// 2^48 Hz) and the two parts. Start and stop are the first and the last
// frequency.
std::unique_ptr<JNXTraceData> sweptTrace(FuzzSupport::Input& in)
{
    const quint32 bandwidth = quint32(in.word()) | (quint32(in.word()) << 16);
    const quint16 ref_impedance = in.word();
    QVector<ZData::TScanPoint> points;
    while (!in.atEnd() && points.size() < JNXTracesFormatStratS11Text::MAX_FILE_POINTS) {
        const quint8 kinds = in.byte();
        ZData::TScanPoint point;
        for (int k = 0; k < 6; ++k)
            point.frequency |= quint64(in.byte()) << (8 * k);
        const float re = FuzzSupport::valuePart(kinds & 3, in);
        const float im = FuzzSupport::valuePart((kinds >> 2) & 3, in);
        point.value = {re, im};
        points.append(point);
    }
    const double start = points.isEmpty() ? 0.0 : double(points.first().frequency);
    const double stop = points.isEmpty() ? 0.0 : double(points.last().frequency);
    auto trace = std::make_unique<JNXTraceData>(start, stop, points.size());
    trace->getPoints() = points;
    trace->setBandwidthHz(bandwidth);
    trace->setRefImpedance(ref_impedance);
    return trace;
}

// The trace written reads back as it was, also among lines of no point.
void checkRoundTrip(JNXTracesFormatStratS11Text& format, JNXTraceData& trace, size_t seed)
{
    const QByteArray written = writeText(format, trace);
    const std::unique_ptr<JNXTraceData> again = readText(format, written);
    FUZZ_CHECK(again != nullptr);
    checkTrace(*again);
    if (!sameTrace(trace, *again)) {
        std::fprintf(stderr, "written:\n%s\n", written.left(4096).constData());
        FUZZ_CHECK(false);
    }

    const QByteArray padded = FuzzSupport::withLinesOfNoPoint(written, seed, NO_POINT_LINES, 6);
    const std::unique_ptr<JNXTraceData> padded_trace = readText(format, padded);
    FUZZ_CHECK(padded_trace != nullptr);
    checkTrace(*padded_trace);
    if (!sameTrace(*again, *padded_trace)) {
        std::fprintf(stderr, "padded:\n%s\n", padded.left(4096).constData());
        FUZZ_CHECK(false);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    JNXTracesFormatStratS11Text format;
    FuzzSupport::Input bytes(data, size);
    const std::unique_ptr<JNXTraceData> swept = sweptTrace(bytes);
    checkRoundTrip(format, *swept, size);

    FuzzSupport::Input in(data, size);
    const std::unique_ptr<JNXTraceData> trace = readText(format, in.rest());
    if (!trace)
        return 0;
    checkTrace(*trace);
    checkRoundTrip(format, *trace, size);
    return 0;
}
