#pragma once

#include "AJNXCalibData.h"

#include <QtGlobal>

class QDataStream;

namespace ZData {
namespace JNX {
namespace CAL {

// The instrument's two VCO tables. They travel with a calibration (device
// slots and files) and are never interpreted here.
class JNXCalibVCO : public AJNXCalibData {
public:
    static constexpr quint16 POINTS_CAPACITY = 3257;

    JNXCalibVCO();
    ~JNXCalibVCO() override;

    void resetAll() override;
    void resetCursor() override;
    void clearData() override;

    // The next part of a transfer: start = the cursor; returns the number of
    // entries of the part (at most max_count, never past the capacity).
    quint16 nextChunk(quint16 max_count, quint16& start);
    bool isComplete() const;
    quint16 getCursor() const { return _cursor; }

    // Reads count byte pairs (table 0 entry, then table 1 entry) into the
    // entries from start on. Entries beyond the capacity are not stored; the
    // read stops where the stream fails.
    void readPart(QDataStream& stream, int start, int count);
    // Writes count entries of table 0 or 1 from start on; another table
    // number writes nothing.
    void writePart(QDataStream& stream, int start, int count, int table) const;

    qint8* table0() { return _table0; }
    const qint8* table0() const { return _table0; }
    qint8* table1() { return _table1; }
    const qint8* table1() const { return _table1; }

private:
    quint16 _cursor = 0;
    qint8 _table1[POINTS_CAPACITY];
    qint8 _table0[POINTS_CAPACITY];
};

} // namespace CAL
} // namespace JNX
} // namespace ZData
