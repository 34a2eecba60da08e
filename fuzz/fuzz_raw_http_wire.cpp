// Feeds arbitrary bytes to the raw wire's HTTP response parser, once whole
// and once cut into pieces. The first byte picks the cuts: the rest is cut
// every (byte + 1) bytes, or at a pseudo-random spread of points.
//
// Properties:
// - the outcome (result, body, content type, length, chunking, failure and
//   cut-off count) is the same however the bytes were cut;
// - a complete body is never larger than the body limit;
// - the end of the connection, after the bytes, gives the same outcome too.

#include "FuzzSupport.h"
#include "core/managers/dm/transport/RawHttpWire.h"

#include <QList>

using ZData::Transport::RawHttpWire;

namespace {

// Small limits, so that the fuzzer reaches them.
constexpr int MAX_HEAD = 96;
constexpr int MAX_BODY = 256;

struct TOutcome {
    RawHttpWire::EResult result;
    QByteArray body;
    QString contentType;
    qint64 contentLength;
    bool chunked;
    QString failure;
    int cutOffBytes;

    bool operator==(const TOutcome& other) const
    {
        return result == other.result && body == other.body && contentType == other.contentType
               && contentLength == other.contentLength && chunked == other.chunked && failure == other.failure
               && cutOffBytes == other.cutOffBytes;
    }
};

TOutcome outcomeOf(const RawHttpWire& wire)
{
    return {wire.result(),   wire.body(),    wire.contentType(), wire.contentLength(),
            wire.isChunked(), wire.failure(), wire.cutOffBytes()};
}

QList<QByteArray> cut(const QByteArray& bytes, quint8 how)
{
    QList<QByteArray> pieces;
    if (how & 0x80) {
        quint32 state = how;
        for (int at = 0; at < bytes.size();) {
            state = state * 1103515245u + 12345u;
            const int step = 1 + int((state >> 16) % 17);
            pieces.append(bytes.mid(at, step));
            at += step;
        }
        return pieces;
    }
    const int step = how + 1;
    for (int at = 0; at < bytes.size(); at += step)
        pieces.append(bytes.mid(at, step));
    return pieces;
}

void check(const TOutcome& whole, const TOutcome& pieces, const char* when)
{
    if (whole == pieces)
        return;
    std::fprintf(stderr, "%s: whole %d, pieces %d; failure '%s' / '%s'\n", when, int(whole.result),
                 int(pieces.result), qPrintable(whole.failure), qPrintable(pieces.failure));
    FUZZ_CHECK(false);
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
    const quint8 how = in.byte();
    const QByteArray bytes = in.rest();

    RawHttpWire whole(MAX_HEAD, MAX_BODY);
    whole.feed(bytes);
    RawHttpWire pieced(MAX_HEAD, MAX_BODY);
    for (const QByteArray& piece : cut(bytes, how))
        pieced.feed(piece);
    check(outcomeOf(whole), outcomeOf(pieced), "fed");
    if (whole.result() == RawHttpWire::EResult::COMPLETE)
        FUZZ_CHECK(whole.body().size() <= MAX_BODY);

    whole.connectionClosed();
    pieced.connectionClosed();
    check(outcomeOf(whole), outcomeOf(pieced), "closed");
    if (whole.result() == RawHttpWire::EResult::COMPLETE)
        FUZZ_CHECK(whole.body().size() <= MAX_BODY);
    return 0;
}
