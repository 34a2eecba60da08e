#pragma once

#include "AWBQCalibData.h"

#include <QtGlobal>

class QDataStream;

namespace ZData {
namespace WBQ {
namespace CAL {

// The instrument's two VCO tables. They travel with a calibration (device
// slots and files); no correction reads them.
class WBQCalibVCO : public AWBQCalibData {
public:
    static constexpr quint16 POINTS_CAPACITY = 3257;

    WBQCalibVCO();
    ~WBQCalibVCO() override;

    void resetAll() override;
    void resetReceived() override;
    void clear() override;

    // The next part of a read from the instrument: from = entries received
    // so far; returns the number of entries of this part.
    quint16 partBounds(quint16 count_asked, quint16& from);
    bool isComplete() const;
    quint16 getReceived() const { return _received; }

    // Reads length byte pairs into the entries from start_idx on: the first
    // byte of a pair goes to the second table, the second to the first.
    // Entries beyond the capacity are not stored; the read stops where the
    // stream fails.
    void parsePart(QDataStream& stream, int start_idx, int length);

    qint8* firstTable() { return _first; }
    const qint8* firstTable() const { return _first; }
    qint8* secondTable() { return _second; }
    const qint8* secondTable() const { return _second; }

private:
    quint16 _received = 0;
    qint8 _first[POINTS_CAPACITY];
    qint8 _second[POINTS_CAPACITY];
};

} // namespace CAL
} // namespace WBQ
} // namespace ZData
