// Feeds arbitrary text to the KHM trace file reader.
//
// Properties:
// - a read either refuses the text or gives a trace of no more points than
//   the count of its header, never more than 65535 points, each of a
//   finite frequency;
// - a trace written reads back with as many points as its header counts,
//   the same bandwidth, each frequency as its whole hertz read back in
//   single precision, each level to the 6 decimals of the text and a level
//   not measured (NaN, or any other that is not finite) as NaN. This holds
//   for the trace read from the input, and for a trace made of the input's
//   bytes as a sweep or the holder gives it to the writer, NaN levels and
//   infinities among them;
// - lines that hold no point (blank, comment, frequency not finite,
//   overlong, one number, commas for tabs) put between the written data
//   lines change nothing: they are no points, and never crowd out one.

#include "FuzzSupport.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/formats/KHMTracesFormatStratS11Text.h"

#include <QBuffer>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using ZData::KHM::DS::KHMScanPoint;
using ZData::KHM::TrM::KHMTraceData;
using ZData::KHM::TrM::Formats::KHMTracesFormatStratS11Text;

namespace {

std::unique_ptr<KHMTraceData> readText(const QByteArray& text)
{
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    FUZZ_CHECK(buffer.open(QIODevice::ReadOnly));
    return std::unique_ptr<KHMTraceData>(KHMTracesFormatStratS11Text().read(&buffer));
}

QByteArray writeText(KHMTraceData& trace)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    FUZZ_CHECK(buffer.open(QIODevice::WriteOnly));
    KHMTracesFormatStratS11Text().write(&trace, &buffer);
    buffer.close();
    return bytes;
}

// The frequency the reader gives for the whole hertz the writer wrote.
float frequencyReadBack(float mhz)
{
    const double hz = double(mhz) * 1000000.0;
    double written = 0.0;
    if (hz >= 18446744073709551616.0)
        written = 18446744073709551615.0;
    else if (hz >= 0.0)
        written = double(static_cast<quint64>(hz));
    return float(double(float(written)) / 1000000.0);
}

bool sameLevel(float written, float read)
{
    if (!std::isfinite(written))
        return std::isnan(read);
    const double limit = 0.5e-6 + std::fabs(double(written)) * 1.2e-7;
    return std::fabs(double(written) - double(read)) <= limit;
}

// Lines that hold no point, put between the written ones.
const QList<QByteArray> NO_POINT_LINES = {"", " \t", "! note", "nan\tnan\t", "24000000\tx\t", "inf\t-1\t",
                                         "-24000000\t-1\t", "24000000", "24000000,-87.250000,", "abc def"};

// A level read is a finite one or NaN, not measured.
void checkPoints(KHMTraceData& trace)
{
    for (const KHMScanPoint& point : trace.getPoints())
        FUZZ_CHECK(std::isfinite(point.frequency) && !std::isinf(point.level));
}

float floatOf(FuzzSupport::Input& in)
{
    const quint32 bits = quint32(in.word()) | (quint32(in.word()) << 16);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A trace as a sweep or the holder gives it to the writer, made of the
// input's bytes: a bandwidth, then per point a byte choosing the kind of
// level (the bits that follow, NaN or an infinity), and the bits of the
// frequency and of the level. Start and stop as the range's.
std::unique_ptr<KHMTraceData> sweptTrace(FuzzSupport::Input& in)
{
    const int bandwidth = int(quint32(in.word()) | (quint32(in.word()) << 16));
    QVector<KHMScanPoint> points;
    while (!in.atEnd() && points.size() < KHMTracesFormatStratS11Text::MAX_POINTS) {
        const quint8 kind = in.byte() & 3;
        KHMScanPoint point;
        point.frequency = floatOf(in);
        point.level = floatOf(in);
        if (kind == 1)
            point.level = std::numeric_limits<float>::quiet_NaN();
        else if (kind == 2)
            point.level = std::numeric_limits<float>::infinity();
        else if (kind == 3)
            point.level = -std::numeric_limits<float>::infinity();
        points.append(point);
    }
    auto trace = std::make_unique<KHMTraceData>(ZCore::TFrequency(24e6), ZCore::TFrequency(1000e6), points.size());
    trace->getPoints() = points;
    trace->setBandwidthHz(bandwidth);
    return trace;
}

// The trace written reads back with all its points, also among lines of
// no point.
void checkRoundTrip(KHMTraceData& trace, size_t seed)
{
    const int count = trace.getPoints().size();
    const QByteArray written = writeText(trace);
    const std::unique_ptr<KHMTraceData> again = readText(written);
    FUZZ_CHECK(again != nullptr);
    FUZZ_CHECK(again->getPointsCount() == count);
    FUZZ_CHECK(again->getCountedPoints() == count);
    FUZZ_CHECK(again->getBandwidthHz() == qMax(trace.getBandwidthHz(), 0));
    checkPoints(*again);
    const QVector<KHMScanPoint>& a = trace.getPoints();
    const QVector<KHMScanPoint>& b = again->getPoints();
    for (int i = 0; i < count; ++i) {
        const float frequency = frequencyReadBack(a.at(i).frequency);
        if (!(b.at(i).frequency == frequency) || !sameLevel(a.at(i).level, b.at(i).level)) {
            std::fprintf(stderr, "point %d: (%.9g MHz, %.9g) read back as (%.9g MHz, %.9g)\n%s\n", i,
                         double(a.at(i).frequency), double(a.at(i).level), double(b.at(i).frequency),
                         double(b.at(i).level), written.left(4096).constData());
            FUZZ_CHECK(false);
        }
    }

    const QByteArray padded = FuzzSupport::withLinesOfNoPoint(written, seed, NO_POINT_LINES, 6);
    const std::unique_ptr<KHMTraceData> padded_trace = readText(padded);
    FUZZ_CHECK(padded_trace != nullptr);
    FUZZ_CHECK(padded_trace->getCountedPoints() == count && padded_trace->getPointsCount() == count);
    FUZZ_CHECK(padded_trace->getBandwidthHz() == again->getBandwidthHz());
    const QVector<KHMScanPoint>& c = padded_trace->getPoints();
    for (int i = 0; i < count; ++i) {
        const bool same_level
            = c.at(i).level == b.at(i).level || (std::isnan(c.at(i).level) && std::isnan(b.at(i).level));
        if (!(c.at(i).frequency == b.at(i).frequency) || !same_level) {
            std::fprintf(stderr, "point %d: (%.9g MHz, %.9g) read among lines of no point as (%.9g MHz, %.9g)\n",
                         i, double(b.at(i).frequency), double(b.at(i).level), double(c.at(i).frequency),
                         double(c.at(i).level));
            FUZZ_CHECK(false);
        }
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
    FuzzSupport::Input bytes(data, size);
    const std::unique_ptr<KHMTraceData> swept = sweptTrace(bytes);
    checkRoundTrip(*swept, size);

    FuzzSupport::Input in(data, size);
    const std::unique_ptr<KHMTraceData> trace = readText(in.rest());
    if (!trace)
        return 0;
    const int count = trace->getPointsCount();
    FUZZ_CHECK(count >= 0 && count <= trace->getCountedPoints());
    FUZZ_CHECK(trace->getCountedPoints() <= KHMTracesFormatStratS11Text::MAX_POINTS);
    checkPoints(*trace);
    checkRoundTrip(*trace, size);
    return 0;
}
