// Feeds arbitrary text to the reflectometer's trace file reader.
//
// Properties:
// - a read gives no trace, or a trace of a count of at most 100,000 points
//   holding no more points than its count, with finite values;
// - a trace written reads back as the trace written: its points, as many
//   as its header counts, the same bandwidth and frequencies, values to
//   the 6 decimals of the text;
// - lines that hold no point (blank, comment, not finite, overlong, too
//   few numbers) put between the written point lines change nothing: they
//   are no points, and never crowd out one.

#include "FuzzSupport.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/formats/JNXTracesFormatStratS11Text.h"

#include <QBuffer>

#include <cmath>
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
    for (const ZData::TScanPoint& point : trace.getPoints())
        FUZZ_CHECK(std::isfinite(point.value.real()) && std::isfinite(point.value.imag()));
}

bool nearlyEqual(float written, float read)
{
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
const QList<QByteArray> NO_POINT_LINES = {"", " \t", "! note", "nan\tnan\tnan", "1000000\tinf\t0.5",
                                         "-1000000\t0.5\t0.5", "1000000\t0.5", "1000000,0.5,0.25", "abc def ghi"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::Input in(data, size);
    JNXTracesFormatStratS11Text format;
    const std::unique_ptr<JNXTraceData> trace = readText(format, in.rest());
    if (!trace)
        return 0;
    checkTrace(*trace);

    const QByteArray written = writeText(format, *trace);
    const std::unique_ptr<JNXTraceData> again = readText(format, written);
    FUZZ_CHECK(again != nullptr);
    checkTrace(*again);
    if (!sameTrace(*trace, *again)) {
        std::fprintf(stderr, "written:\n%s\n", written.constData());
        FUZZ_CHECK(false);
    }

    const QByteArray padded = FuzzSupport::withLinesOfNoPoint(written, size, NO_POINT_LINES, 6);
    const std::unique_ptr<JNXTraceData> padded_trace = readText(format, padded);
    FUZZ_CHECK(padded_trace != nullptr);
    checkTrace(*padded_trace);
    if (!sameTrace(*again, *padded_trace)) {
        std::fprintf(stderr, "padded:\n%s\n", padded.left(4096).constData());
        FUZZ_CHECK(false);
    }
    return 0;
}
