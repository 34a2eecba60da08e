#include "FakeFrameCodec.h"

#include <array>

namespace TestSupport {

namespace {

const std::array<quint32, 256>& crcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void putWord(QByteArray& out, quint16 word)
{
    out.append(char(word & 0xFF));
    out.append(char(word >> 8));
}

void putDword(QByteArray& out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xFF));
}

quint16 wordAt(const QByteArray& bytes, int pos)
{
    return quint16(quint8(bytes[pos]) | (quint8(bytes[pos + 1]) << 8));
}

quint32 dwordAt(const QByteArray& bytes, int pos)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[pos + i]);
    return value;
}

} // namespace

quint32 FakeFrameCodec::crc32(const char* data, int size)
{
    const auto& table = crcTable();
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < size; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

quint32 FakeFrameCodec::crc32(const QByteArray& bytes)
{
    return crc32(bytes.constData(), bytes.size());
}

quint16 FakeFrameCodec::foldedSum(const quint16* words, int count)
{
    quint32 sum = 0;
    for (int i = 0; i < count; ++i)
        sum += words[i];
    return quint16((sum & 0xFFFFu) + (sum >> 16));
}

quint16 FakeFrameCodec::headerChecksum(quint16 command, quint16 length, quint16 fulltype, quint16 frame_index,
                                       quint16 argument)
{
    const quint16 words[] = {command, length, fulltype, frame_index, argument};
    return quint16(~foldedSum(words, 5));
}

bool FakeFrameCodec::isHeaderValid(quint16 command, quint16 length, quint16 fulltype, quint16 frame_index,
                                   quint16 argument, quint16 checksum)
{
    const quint16 words[] = {command, length, fulltype, frame_index, argument, checksum};
    return foldedSum(words, 6) == 0xFFFF;
}

QByteArray FakeFrameCodec::encode(const FakeFrame& frame)
{
    Q_ASSERT(frame.payload.size() <= MAX_PAYLOAD);
    const quint16 length = quint16(frame.payload.size());
    return encodeWithChecksum(
        frame, headerChecksum(frame.command, length, frame.fulltype, frame.frameIndex, frame.argument));
}

QByteArray FakeFrameCodec::encodeWithChecksum(const FakeFrame& frame, quint16 checksum)
{
    Q_ASSERT(frame.payload.size() <= MAX_PAYLOAD);
    QByteArray out;
    out.reserve(OVERHEAD + frame.payload.size());
    out.append(START_BYTE);
    putWord(out, frame.command);
    putWord(out, frame.frameIndex);
    putWord(out, frame.fulltype);
    putWord(out, frame.argument);
    putWord(out, quint16(frame.payload.size()));
    putWord(out, checksum);
    out.append(frame.payload);
    putDword(out, crc32(out.constData() + 1, out.size() - 1));
    return out;
}

QVector<FakeFrameCodec::Result> FakeFrameCodec::decode(const QByteArray& bytes)
{
    _buffer.append(bytes);
    QVector<Result> results;
    for (;;) {
        const int start = _buffer.indexOf(START_BYTE);
        if (start < 0) {
            _discarded += _buffer.size();
            _buffer.clear();
            break;
        }
        if (start > 0) {
            _discarded += start;
            _buffer.remove(0, start);
        }
        if (_buffer.size() < HEADER_SIZE)
            break;

        Result r;
        r.frame.command = wordAt(_buffer, 1);
        r.frame.frameIndex = wordAt(_buffer, 3);
        r.frame.fulltype = wordAt(_buffer, 5);
        r.frame.argument = wordAt(_buffer, 7);
        r.length = wordAt(_buffer, 9);
        r.checksum = wordAt(_buffer, 11);
        if (!isHeaderValid(r.frame.command, r.length, r.frame.fulltype, r.frame.frameIndex, r.frame.argument,
                           r.checksum)) {
            // The length word cannot be trusted: give up this start byte only.
            r.error = Error::HeaderChecksum;
            r.raw = _buffer.left(HEADER_SIZE);
            _buffer.remove(0, 1);
            results.append(r);
            continue;
        }
        const int total = OVERHEAD + r.length;
        if (_buffer.size() < total)
            break;
        r.raw = _buffer.left(total);
        r.frame.payload = _buffer.mid(HEADER_SIZE, r.length);
        const quint32 received = dwordAt(_buffer, HEADER_SIZE + r.length);
        if (crc32(_buffer.constData() + 1, HEADER_SIZE - 1 + r.length) != received)
            r.error = Error::Crc;
        _buffer.remove(0, total);
        results.append(r);
    }
    return results;
}

void FakeFrameCodec::reset()
{
    _buffer.clear();
    _discarded = 0;
}

} // namespace TestSupport
