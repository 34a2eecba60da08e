/*
 * Builds, checks and streams the six-word frame header. A sender constructs it, calls finalize and
 * then writeTo; a receiver calls readFrom and then isChecksumValid. The frame index comes from one
 * counter shared by all headers.
 */
#include "TCommandHeader.h"

#include <QDataStream>

namespace ZData {

namespace {

quint16 the_frame_index = 0;

} // namespace

TCommandHeader::TCommandHeader(quint16 command, quint16 fulltype, quint16 argument, quint16 length,
                               quint16 frame_index, quint16 checksum)
    : _command(command)
    , _length(length)
    , _fulltype(fulltype)
    , _frameIndex(frame_index)
    , _argument(argument)
    , _checksum(checksum)
{
}

quint16 TCommandHeader::frameLength() const
{
    return quint16(_length + 4);
}

// 0x0002FFFF gives 0xFFFF + 2 = 0x10001, cut to 0x0001.
quint16 TCommandHeader::foldedSum(quint32 sum)
{
    return quint16(quint16(sum & 0xFFFFu) + quint16(sum >> 16));
}

bool TCommandHeader::isChecksumValid() const
{
    const quint32 sum = quint32(_command) + _length + _fulltype + _frameIndex + _argument + _checksum;
    return foldedSum(sum) == 0xFFFFu;
}

TCommandHeader& TCommandHeader::finalize()
{
    // The index must be set first, because the checksum covers it.
    _frameIndex = nextFrameIndex();
    if (_checksum == 0) {
        const quint32 sum = quint32(_command) + _length + _fulltype + _frameIndex + _argument;
        // With command 1, full type 0xFFFF and zeros elsewhere the sum is 0x10000, folded 1, so
        // the checksum is 0xFFFE.
        _checksum = quint16(~foldedSum(sum));
    }
    return *this;
}

void TCommandHeader::writeTo(QDataStream& stream) const
{
    stream << _command << _frameIndex << _fulltype << _argument << _length << _checksum;
}

void TCommandHeader::readFrom(QDataStream& stream)
{
    stream >> _command >> _frameIndex >> _fulltype >> _argument >> _length >> _checksum;
}

quint16 TCommandHeader::nextFrameIndex()
{
    return ++the_frame_index;
}

void TCommandHeader::resetFrameIndex()
{
    // nextFrameIndex increments before it returns, so 0xFFFF wraps to 0.
    the_frame_index = 0xFFFF;
}

quint16 TCommandHeader::currentFrameIndex()
{
    return the_frame_index;
}

} // namespace ZData
