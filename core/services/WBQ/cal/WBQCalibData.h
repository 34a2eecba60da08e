#pragma once

#include "AWBQCalibData.h"
#include "EWBQCalibrationType.h"
#include "WBQCalibRange.h"
#include "WBQCalibVCO.h"
#include "core/common/TScanPoint.h"
#include "core/common/TVersion.h"
#include "core/services/WBQ/WBQScanLimits.h"

#include <QString>
#include <QVector>
#include <array>
#include <complex>

class QDataStream;

namespace ZData {
namespace WBQ {
namespace CAL {

// One WBQ calibration: the raw measurements of the four standards on their
// grids (S11 range for open, short and load; S21 range for the through), the
// bandwidth index and type they were taken with, where they came from, the
// kit description and the VCO tables.
class WBQCalibData : public AWBQCalibData {
public:
    using TValue = std::complex<float>;

    static constexpr quint16 RANGE_S11 = 0;
    static constexpr quint16 RANGE_S21 = 1;
    // Indices of the standard arrays (parseDevicePart, standardArray).
    static constexpr int ARRAY_OPEN = 0;
    static constexpr int ARRAY_SHORT = 1;
    static constexpr int ARRAY_LOAD = 2;
    static constexpr int ARRAY_THROUGH = 3;

    WBQCalibData();
    ~WBQCalibData() override;

    void resetAll() override;
    void resetReceived() override;
    // Arrays to 0, type FACTORY, loaded-from cleared.
    void clear() override;

    // The range of a channel index (RANGE_S11, RANGE_S21); null otherwise.
    WBQCalibRange* getRange(quint16 channel);
    const WBQCalibRange* getRange(quint16 channel) const;
    // S21 range for types above BASIC, S11 range otherwise.
    WBQCalibRange* getRangeForCalibType(EWBQCalibrationType type);
    const WBQCalibRange* getRangeForCalibType(EWBQCalibrationType type) const;

    void updateMatchStates(double scan_start_hz, double scan_stop_hz, quint32 scan_points);
    template <typename TRangeSliced>
    void updateMatchStates(const TRangeSliced* scan_range)
    {
        for (WBQCalibRange& range : _ranges)
            range.updateMatchState(scan_range);
    }

    EWBQCalibrationType getCalibrationType() const;
    // These three also set the part counter's limit from the resulting type.
    void setCalibrationType(EWBQCalibrationType type);
    void addCalibrationType(EWBQCalibrationType type);
    void removeCalibrationType(EWBQCalibrationType type);
    // True when every given bit is set.
    bool hasCalibrationType(EWBQCalibrationType type) const;
    // OPEN, SHORT and LOAD all measured, or exactly THROUGH.
    bool isCompleteForSave() const;

    quint8 getBandwidthIdx() const;
    void setBandwidthIdx(quint8 index);
    const ZCore::TVersion& getVersion() const;
    void setVersion(const ZCore::TVersion& version);
    QString getDescription() const;
    void setDescription(const QString& description);

    // Keeps the file name only; the slot becomes -1.
    void setLoadedFile(const QString& path);
    void setLoadedSlot(qint32 slot);
    void clearLoadedFrom();
    QString getLoadedFile() const;
    qint32 getLoadedSlot() const;
    // "slot #<n>" for a slot read, else the file name, else "none".
    QString getLoadedSlotText() const;

    // "bw idx: %1, calib type: %2\n" and one "calib range: ...\n" per range.
    QString toString() const;

    // Writes the values of points[i] to the standard's array at
    // start_idx + i, for i below count and the number of points given;
    // entries beyond the array are dropped.
    void storeStandardPoints(EWBQCalibrationType standard, const QVector<ZData::TScanPoint>& points,
                             quint32 start_idx, quint16 count);
    // Reads count (re, im) float pairs into the array of array_index from
    // start_idx on; the caller sets byte order and precision. Entries beyond
    // the array are not stored; the read stops where the stream fails.
    void parseDevicePart(QDataStream& stream, int start_idx, int count, int array_index);
    // The next part of a range read from the instrument: from = points
    // received so far; returns the number of points of this part.
    quint16 partBounds(quint16 range_index, quint16 count_asked, quint16& from);

    // Takes standards of another calibration (factory fallbacks, removal):
    // OPEN, SHORT or LOAD resample one array by frequency onto this S11 grid
    // (copying the S11 range first when this one is empty); BASIC copies the
    // S11 range and the three arrays; THROUGH the S21 range and the through
    // array. The calibration type is left as it is. band_edges: those of the
    // connected model, which the resampling does not interpolate across.
    void copyStandardsFrom(const WBQCalibData& source, EWBQCalibrationType type,
                           const QVector<quint64>& band_edges = QVector<quint64>());
    // Moves a range onto another grid; the standards kept on it (S11: open,
    // short and load; S21: the through) are resampled by frequency onto the
    // new grid, so each stays at its own frequency.
    void setRangeResampled(quint16 range_index, quint64 start_hz, quint64 stop_hz, quint16 points_count,
                           const QVector<quint64>& band_edges = QVector<quint64>());

    // Counts the write accesses to the standards' arrays (the ranges are
    // not counted: they are compared by value where it matters).
    quint64 arraysRevision() const { return _arrays_revision; }

    // The arrays of maxScanPoints entries; null for another index.
    TValue* standardArray(int array_index);
    const TValue* standardArray(int array_index) const;
    const TValue* getOpen() const { return _open; }
    const TValue* getShort() const { return _short; }
    const TValue* getLoad() const { return _load; }
    const TValue* getThrough() const { return _through; }

    WBQCalibVCO& getVCO() { return _vco; }
    const WBQCalibVCO& getVCO() const { return _vco; }

private:
    void setPartLimitFromType();

    ZCore::TVersion _version{1, 0, 0};
    // S11 and S21, always both: a fixed array, never a shared copy to detach.
    std::array<WBQCalibRange, 2> _ranges{};
    WBQCalibVCO _vco;
    quint8 _calib_type = 0;
    quint8 _bw_idx = 0;
    qint32 _loaded_slot = -1;
    QString _loaded_file;
    TValue _open[maxScanPoints];
    TValue _short[maxScanPoints];
    TValue _load[maxScanPoints];
    TValue _through[maxScanPoints];
    QString _description;
    quint64 _arrays_revision = 0;
};

} // namespace CAL
} // namespace WBQ
} // namespace ZData
