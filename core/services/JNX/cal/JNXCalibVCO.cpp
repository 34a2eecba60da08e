#include "JNXCalibVCO.h"

#include "core/common/ZAssert.h"

#include <QDataStream>
#include <algorithm>
#include <cstring>

namespace ZData {
namespace JNX {
namespace CAL {

JNXCalibVCO::JNXCalibVCO()
    : AJNXCalibData(1, 2)
{
    clearData();
}

JNXCalibVCO::~JNXCalibVCO() {}

void JNXCalibVCO::resetAll()
{
    resetCursor();
    clearData();
}

void JNXCalibVCO::resetCursor()
{
    _cursor = 0;
}

void JNXCalibVCO::clearData()
{
    std::memset(_table0, 0, sizeof(_table0));
    std::memset(_table1, 0, sizeof(_table1));
}

quint16 JNXCalibVCO::nextChunk(quint16 max_count, quint16& start)
{
    start = std::min(_cursor, POINTS_CAPACITY);
    _cursor = static_cast<quint16>(std::min<quint32>(quint32(start) + max_count, POINTS_CAPACITY));
    return static_cast<quint16>(_cursor - start);
}

bool JNXCalibVCO::isComplete() const
{
    return _cursor >= POINTS_CAPACITY;
}

void JNXCalibVCO::readPart(QDataStream& stream, int start, int count)
{
    // Start and count come from the instrument's reply.
    if (!Z_ASSERT(start >= 0 && count >= 0))
        return;
    int end = start + count;
    if (!Z_ASSERT((start + count) <= POINTS_CAPACITY))
        end = POINTS_CAPACITY;
    for (int i = start; i < end; ++i) {
        qint8 entry0 = 0;
        qint8 entry1 = 0;
        stream >> entry0 >> entry1;
        if (stream.status() != QDataStream::Ok)
            break;
        _table0[i] = entry0;
        _table1[i] = entry1;
    }
}

void JNXCalibVCO::writePart(QDataStream& stream, int start, int count, int table) const
{
    const qint8* vco_arr = table == 0 ? _table0 : table == 1 ? _table1 : nullptr;
    if (!Z_ASSERT_PTR(vco_arr) || !Z_ASSERT(start >= 0 && count >= 0))
        return;
    const int end = std::min(start + count, int(POINTS_CAPACITY));
    for (int i = start; i < end; ++i)
        stream << vco_arr[i];
}

} // namespace CAL
} // namespace JNX
} // namespace ZData
