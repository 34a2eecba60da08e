#pragma once

#include <QtGlobal>

class QDataStream;

namespace ZData {

// The six words of a device frame header. Memory order and constructor
// order both differ from the order on the wire (command, frameIndex,
// fulltype, argument, length, checksum); writeTo/readFrom use the wire order.
class TCommandHeader {
public:
    TCommandHeader() = default;
    TCommandHeader(quint16 command, quint16 fulltype, quint16 argument, quint16 length, quint16 frame_index,
                   quint16 checksum);

    quint16 command() const { return _command; }
    quint16 length() const { return _length; }
    quint16 fulltype() const { return _fulltype; }
    quint16 frameIndex() const { return _frameIndex; }
    quint16 argument() const { return _argument; }
    quint16 checksum() const { return _checksum; }

    // Payload plus its CRC-32.
    quint16 frameLength() const;

    // The folded sum of all six words is 0xFFFF.
    bool isChecksumValid() const;

    // Stamps the next process-wide frame index and, when the checksum word
    // is still 0, the header checksum. A checksum given by the caller is kept.
    TCommandHeader& finalize();

    // Six little-endian words in wire order; the stream must be set to
    // little-endian by the caller.
    void writeTo(QDataStream& stream) const;
    void readFrom(QDataStream& stream);

    // Adds the words as 32-bit numbers, then adds the upper half of that sum
    // to its lower half once in 16-bit arithmetic; the carry of that one
    // addition is dropped, as the instrument does.
    static quint16 foldedSum(quint32 sum);

    // The process-wide frame index (GUI thread only). next increments and
    // returns the new value; reset makes the next frame carry 0.
    static quint16 nextFrameIndex();
    static void resetFrameIndex();
    static quint16 currentFrameIndex();

private:
    quint16 _command = 0;
    quint16 _length = 0;
    quint16 _fulltype = 0;
    quint16 _frameIndex = 0;
    quint16 _argument = 0;
    quint16 _checksum = 0;
};

} // namespace ZData
