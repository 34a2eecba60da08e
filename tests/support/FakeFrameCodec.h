#pragma once

#include "FakeFrame.h"

#include <QByteArray>
#include <QVector>

namespace TestSupport {

// The frame codec of the fake instrument, written from the protocol rules
// alone (no application code), so that both sides check each other.
//
// Wire layout: 0xAA, then the words command, frameIndex, fulltype, argument,
// length, checksum (little-endian), the payload, and the CRC-32 of
// everything but the start byte (little-endian).
//
// Decoding is incremental: decode() takes bytes in arbitrary pieces and
// returns every frame completed by them, good or bad.
class FakeFrameCodec {
public:
    static constexpr char START_BYTE = char(0xAA);
    static constexpr int HEADER_SIZE = 13; // start byte and six words
    static constexpr int CRC_SIZE = 4;
    static constexpr int OVERHEAD = HEADER_SIZE + CRC_SIZE;
    static constexpr int MAX_PAYLOAD = 0xFFFF;

    enum class Error {
        None,
        HeaderChecksum, // the six header words do not fold to 0xFFFF
        Crc,            // header fine, CRC-32 of header and payload wrong
    };

    struct Result {
        Error error = Error::None;
        // The frame (for HeaderChecksum: the header words as read, no payload).
        FakeFrame frame;
        quint16 length = 0;   // length word as received
        quint16 checksum = 0; // checksum word as received
        // The bytes judged: the whole frame, or the 13 header bytes when the
        // header failed (of which only the start byte is consumed, so that
        // the decoder can resynchronise on the next 0xAA).
        QByteArray raw;
    };

    // Standard reflected CRC-32 (IEEE 802.3 / zlib).
    static quint32 crc32(const char* data, int size);
    static quint32 crc32(const QByteArray& bytes);

    // Adds the words as 32-bit numbers and folds the upper half into the
    // lower half once, dropping the carry of that one addition.
    static quint16 foldedSum(const quint16* words, int count);
    // The checksum word for a header: the complement of the folded sum of
    // command, length, fulltype, frame index and argument.
    static quint16 headerChecksum(quint16 command, quint16 length, quint16 fulltype, quint16 frame_index,
                                  quint16 argument);
    // A header is valid when the folded sum of all six words is 0xFFFF.
    static bool isHeaderValid(quint16 command, quint16 length, quint16 fulltype, quint16 frame_index,
                              quint16 argument, quint16 checksum);

    // The whole frame with the computed checksum and CRC.
    static QByteArray encode(const FakeFrame& frame);
    // The whole frame with the given checksum word (the CRC still matches
    // the bytes written).
    static QByteArray encodeWithChecksum(const FakeFrame& frame, quint16 checksum);

    // Appends the bytes and returns the frames they complete, in order.
    // Bytes before a start byte are discarded.
    QVector<Result> decode(const QByteArray& bytes);
    // Bytes kept for a frame not yet complete.
    int bufferedBytes() const { return _buffer.size(); }
    // Bytes skipped while looking for a start byte since the last reset.
    int discardedBytes() const { return _discarded; }
    void reset();

private:
    QByteArray _buffer;
    int _discarded = 0;
};

} // namespace TestSupport
