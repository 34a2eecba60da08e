#pragma once

#include "AJNXCalibData.h"
#include "EJNXCalibrationType.h"
#include "JNXCalibVCO.h"
#include "core/common/TScanPoint.h"
#include "core/common/TVersion.h"
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/cal/WBQCalibRange.h"

#include <QString>
#include <QVector>
#include <complex>

class QDataStream;

namespace ZData {
namespace JNX {
namespace CAL {

// One one-port calibration of a JNX instrument: the raw values of open,
// short and load on one grid, the VCO tables, the bandwidth index and type
// it was taken with, where it came from and the kit description.
class JNXCalibData : public AJNXCalibData {
public:
    using TValue = std::complex<float>;
    using TRange = ZData::WBQ::CAL::WBQCalibRange;

    static constexpr quint16 POINTS_CAPACITY = quint16(ZData::WBQ::maxScanPoints);

    JNXCalibData();
    ~JNXCalibData() override;

    // Cursor, data, range, VCO tables and bandwidth index.
    void resetAll() override;
    void resetCursor() override;
    // The three arrays to 0, type FACTORY, loaded source cleared.
    void clearData() override;

    quint8 getCalibrationType() const;
    void setCalibrationType(quint8 type);
    void addCalibrationType(quint8 type);
    void removeCalibrationType(quint8 type);
    // True when every given bit is present (always for 0).
    bool hasCalibrationType(quint8 type) const;
    // Open, short and load present.
    bool isFull() const;

    quint8 getBandwidthIdx() const;
    void setBandwidthIdx(quint8 index);
    QString getDescription() const;
    void setDescription(const QString& description);
    const ZCore::TVersion& getVersion() const { return _version; }

    void clearLoadedSource();
    void setLoadedSlot(int slot);
    // Keeps the opened file's name without its directory; the slot becomes
    // -1.
    void setLoadedFile(const QString& path);
    int getLoadedSlot() const { return _loaded_slot; }
    QString getLoadedFileName() const { return _loaded_file; }
    // "slot #<n>" for a slot above 0, else the file name, else "none".
    QString getLoadedSlotText() const;

    // OPEN, SHORT or LOAD: that standard (the source's range first when this
    // one has no points), resampled by frequency onto this grid; FULL: the
    // range, the VCO tables and all three arrays. Other types copy nothing.
    // Type, bandwidth index, loaded source and description are kept.
    void copyFrom(const JNXCalibData& source, quint8 type,
                  const QVector<quint64>& break_freqs = QVector<quint64>());
    // Moves the grid; the standards already held are resampled by frequency
    // onto it, so each stays at its own frequency. A grid of more points than
    // the capacity is refused (the range is cleared).
    void setRangeResampled(quint64 start_hz, quint64 stop_hz, quint16 points,
                           const QVector<quint64>& break_freqs = QVector<quint64>());

    // Stores the values of points[i] at start + i of the standard's array,
    // for i below count and the points given; nothing beyond the capacity.
    // Another standard value stores nothing (asserted).
    void setStandardPoints(quint8 standard, const QVector<ZData::TScanPoint>& points, quint32 start,
                           quint16 count);
    // Reads count (open, short, load) float pairs from a device reply into
    // start .. start + count - 1; the caller sets byte order and precision.
    // Nothing is stored beyond the capacity; the read stops where the stream
    // fails.
    void readDataPart(QDataStream& stream, int start, int count);
    // Writes count (re, im) floats of one standard from start on.
    void writeStandardPoints(QDataStream& stream, int start, int count, quint8 standard) const;
    // The next part of a range transfer: start = the range's cursor; returns
    // the number of points of the part.
    quint16 nextRangeChunk(quint16 max_count, quint16& start);

    template <typename TRangeSliced>
    void updateRangeMatch(const TRangeSliced* scan_range)
    {
        _range.updateMatchState(scan_range);
    }
    void updateRangeMatch(double scan_start_hz, double scan_stop_hz, quint32 scan_points)
    {
        _range.updateMatchState(scan_start_hz, scan_stop_hz, scan_points);
    }

    // "bw idx: %1, calib type: %2\ncalib range: <range>\n"
    QString headerText() const;

    TRange& getRange() { return _range; }
    const TRange& getRange() const { return _range; }
    JNXCalibVCO& getVCO() { return _vco; }
    const JNXCalibVCO& getVCO() const { return _vco; }

    // The array of OPEN, SHORT or LOAD (POINTS_CAPACITY entries); null for
    // another value.
    TValue* standardArray(quint8 standard);
    const TValue* standardArray(quint8 standard) const;
    // Changes whenever the values of the arrays may have (a writable array
    // handed out counts as a change).
    quint64 arraysRevision() const { return _arrays_revision; }
    const TValue* getOpen() const { return _open; }
    const TValue* getShort() const { return _short; }
    const TValue* getLoad() const { return _load; }

private:
    ZCore::TVersion _version{1, 0, 0};
    TRange _range;
    JNXCalibVCO _vco;
    quint64 _arrays_revision = 0;
    quint8 _calib_type = 0;
    quint8 _bw_idx = 0;
    int _loaded_slot = -1;
    QString _loaded_file;
    TValue _open[POINTS_CAPACITY];
    TValue _short[POINTS_CAPACITY];
    TValue _load[POINTS_CAPACITY];
    QString _description;
};

} // namespace CAL
} // namespace JNX
} // namespace ZData
