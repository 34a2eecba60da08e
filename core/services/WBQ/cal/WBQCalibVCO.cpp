/*
 * Holds two byte tables and counts how far a read that comes in parts has got. partBounds() yields
 * a start and a length that fit parsePart(), and isComplete() tells when the count has reached the
 * capacity. resetReceived() has to come before a new read, because the count otherwise stays where
 * the last one ended.
 */
#include "WBQCalibVCO.h"

#include "core/common/ZAssert.h"

#include <QDataStream>
#include <cstring>

namespace ZData {
namespace WBQ {
namespace CAL {

WBQCalibVCO::WBQCalibVCO()
{
    _part_counter.setLimit(2);
    clear();
}

WBQCalibVCO::~WBQCalibVCO() {}

void WBQCalibVCO::resetAll()
{
    resetReceived();
    clear();
}

void WBQCalibVCO::resetReceived()
{
    _received = 0;
}

void WBQCalibVCO::clear()
{
    std::memset(_first, 0, sizeof(_first));
    std::memset(_second, 0, sizeof(_second));
}

quint16 WBQCalibVCO::partBounds(quint16 count_asked, quint16& from)
{
    from = qMin(_received, POINTS_CAPACITY);
    // The sum is taken in 32 bits so that it cannot wrap. With 3200 received and 100 asked, the
    // count stops at 3257 and 57 is returned.
    _received = static_cast<quint16>(qMin<quint32>(quint32(from) + count_asked, POINTS_CAPACITY));
    return static_cast<quint16>(_received - from);
}

bool WBQCalibVCO::isComplete() const
{
    return _received > POINTS_CAPACITY - 1;
}

void WBQCalibVCO::parsePart(QDataStream& stream, int start_idx, int length)
{
    // Start and length come from the instrument's reply.
    if (!Z_ASSERT(start_idx >= 0 && length >= 0))
        return;
    int end = start_idx + length;
    if (!Z_ASSERT((start_idx + length) <= POINTS_CAPACITY))
        end = POINTS_CAPACITY;
    for (int i = start_idx; i < end; ++i) {
        qint8 first_byte = 0;
        qint8 second_byte = 0;
        stream >> first_byte >> second_byte;
        // Tested before storing, so a pair cut in half leaves its entry unchanged.
        if (stream.status() != QDataStream::Ok)
            break;
        _second[i] = first_byte;
        _first[i] = second_byte;
    }
}

} // namespace CAL
} // namespace WBQ
} // namespace ZData
