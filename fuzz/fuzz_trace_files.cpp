// Feeds arbitrary text to the trace file readers. The first byte picks the
// kind (0: "s1p", 1: "s21p", 2: "s2p", by its value modulo 3), the rest is
// the file.
//
// Properties:
// - every read gives a trace, with the channels of its kind, holding at most
//   one point beyond the point limit and as many points as its count says;
// - a trace written reads back as the trace written: the same points, at
//   the same frequencies, with values to the 6 decimals of the text and a
//   value not measured (nan, inf) as it was. This holds for the trace read
//   from the file, and for a trace made of the file's bytes as a sweep
//   gives it to the writer, with values as the instrument sent them, NaN
//   and infinities among them.

#include "FuzzSupport.h"
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/formats/WBQTracesFormatStratS11Text.h"
#include "core/services/WBQ/trm/formats/WBQTracesFormatStratS21Text.h"

#include <QBuffer>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using ZData::WBQ::TrM::WBQTraceData;
using ZData::WBQ::TrM::IWBQTracesFormatStrat;
using ZData::WBQ::TrM::Formats::WBQTracesFormatStratS11Text;
using ZData::WBQ::TrM::Formats::WBQTracesFormatStratS21Text;

namespace {

std::unique_ptr<IWBQTracesFormatStrat> formatOf(int kind)
{
    if (kind == 2)
        return std::make_unique<WBQTracesFormatStratS21Text>();
    return std::make_unique<WBQTracesFormatStratS11Text>(quint16(kind + 1));
}

std::unique_ptr<WBQTraceData> readText(IWBQTracesFormatStrat& format, const QByteArray& text)
{
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    FUZZ_CHECK(buffer.open(QIODevice::ReadOnly));
    std::unique_ptr<WBQTraceData> trace(format.read(&buffer));
    FUZZ_CHECK(trace != nullptr);
    return trace;
}

QByteArray writeText(IWBQTracesFormatStrat& format, WBQTraceData& trace)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    FUZZ_CHECK(buffer.open(QIODevice::WriteOnly));
    format.write(&trace, &buffer);
    buffer.close();
    return bytes;
}

// "s1p" holds S11 alone; "s21p" gives two channels with S11 empty; "s2p"
// holds both with one point each per line.
void checkTrace(WBQTraceData& trace, int kind)
{
    FUZZ_CHECK(trace.getChannels() == (kind == 0 ? 1 : 2));
    const quint16 first = kind == 1 ? 2 : 1;
    const int points = trace.getChannelData(first).size();
    FUZZ_CHECK(points <= int(ZData::WBQ::maxScanPoints) + 1);
    FUZZ_CHECK(trace.getPoints() == points);
    if (kind == 1)
        FUZZ_CHECK(trace.isChannelEmpty(1));
    for (quint16 channel = first; channel <= trace.getChannels(); ++channel)
        FUZZ_CHECK(trace.getChannelData(channel).size() == points);
}

// Values are written with 6 decimals: each part reads back within half a
// unit of the last decimal, plus the rounding to single precision. NaN and
// the infinities, the values not measured, read back as they were.
bool nearlyEqual(float written, float read)
{
    if (std::isnan(written))
        return std::isnan(read);
    if (std::isinf(written))
        return read == written;
    const double limit = 0.5e-6 + std::fabs(double(written)) * 1.2e-7;
    return std::fabs(double(written) - double(read)) <= limit;
}

bool sameTrace(WBQTraceData& written, WBQTraceData& read, int kind)
{
    if (written.getPoints() != read.getPoints() || written.getBandwidthHz() != read.getBandwidthHz())
        return false;
    const quint16 first = kind == 1 ? 2 : 1;
    for (quint16 channel = first; channel <= written.getChannels(); ++channel) {
        const QVector<ZData::TScanPoint>& a = written.getChannelData(channel);
        const QVector<ZData::TScanPoint>& b = read.getChannelData(channel);
        for (int i = 0; i < a.size(); ++i) {
            if (a.at(i).frequency != b.at(i).frequency || !nearlyEqual(a.at(i).value.real(), b.at(i).value.real())
                || !nearlyEqual(a.at(i).value.imag(), b.at(i).value.imag())) {
                std::fprintf(stderr, "channel %d point %d: %llu Hz (%.9g, %.9g) read back as %llu Hz (%.9g, %.9g)\n",
                             int(channel), i, static_cast<unsigned long long>(a.at(i).frequency),
                             double(a.at(i).value.real()), double(a.at(i).value.imag()),
                             static_cast<unsigned long long>(b.at(i).frequency), double(b.at(i).value.real()),
                             double(b.at(i).value.imag()));
                return false;
            }
        }
    }
    return true;
}

// A trace of the kind as a sweep gives it to the writer, made of the
// input's bytes: a bandwidth, then per point a byte choosing the kind of
// the four parts, a frequency of 6 bytes (a sweep's lie far below
// 2^48 Hz), and S11 and S21 at that frequency.
std::unique_ptr<WBQTraceData> sweptTrace(int kind, FuzzSupport::Input& in)
{
    const int bandwidth = int(quint32(in.word()) | (quint32(in.word() & 0x7FFF) << 16));
    QVector<ZData::TScanPoint> s11;
    QVector<ZData::TScanPoint> s21;
    while (!in.atEnd() && s11.size() < int(ZData::WBQ::maxScanPoints)) {
        const quint8 kinds = in.byte();
        quint64 hz = 0;
        for (int k = 0; k < 6; ++k)
            hz |= quint64(in.byte()) << (8 * k);
        ZData::TScanPoint p11;
        ZData::TScanPoint p21;
        p11.frequency = hz;
        p21.frequency = hz;
        const float re11 = FuzzSupport::valuePart(kinds & 3, in);
        p11.value = {re11, FuzzSupport::valuePart((kinds >> 2) & 3, in)};
        const float re21 = FuzzSupport::valuePart((kinds >> 4) & 3, in);
        p21.value = {re21, FuzzSupport::valuePart((kinds >> 6) & 3, in)};
        s11.append(p11);
        s21.append(p21);
    }
    const double start = s11.isEmpty() ? 0.0 : double(s11.first().frequency);
    const double stop = s11.isEmpty() ? 0.0 : double(s11.last().frequency);
    auto trace = std::make_unique<WBQTraceData>(start, stop, s11.size());
    trace->setBandwidthHz(bandwidth);
    trace->setChannels(kind == 0 ? 1 : 2);
    trace->getChannelData(1) = s11;
    if (kind != 0)
        trace->getChannelData(2) = s21;
    return trace;
}

// The trace written reads back as it was.
void checkRoundTrip(IWBQTracesFormatStrat& format, WBQTraceData& trace, int kind)
{
    const QByteArray written = writeText(format, trace);
    const std::unique_ptr<WBQTraceData> again = readText(format, written);
    checkTrace(*again, kind);
    if (!sameTrace(trace, *again, kind)) {
        std::fprintf(stderr, "written:\n%s\n", written.left(4096).constData());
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
    FuzzSupport::Input in(data, size);
    const int kind = in.byte() % 3;
    const QByteArray text = in.rest();
    const std::unique_ptr<IWBQTracesFormatStrat> format = formatOf(kind);

    FuzzSupport::Input bytes(reinterpret_cast<const uint8_t*>(text.constData()), size_t(text.size()));
    const std::unique_ptr<WBQTraceData> swept = sweptTrace(kind, bytes);
    checkRoundTrip(*format, *swept, kind);

    const std::unique_ptr<WBQTraceData> trace = readText(*format, text);
    checkTrace(*trace, kind);
    checkRoundTrip(*format, *trace, kind);
    return 0;
}
