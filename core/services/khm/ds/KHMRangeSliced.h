#pragma once

#include "core/common/IComponentSettings.h"
#include "core/common/ITaggable.h"
#include "core/common/TFrequency.h"
#include "core/services/khm/EKHMRangeNo.h"

#include <QObject>
#include <QVector>

namespace ZData {
namespace KHM {
namespace DS {

// One sweep range of the KHM spectrum analyzer within the instrument's
// frequency limits, with the selections every request carries, cut into
// the slices the data scan asks for one by one.
class KHMRangeSliced : public QObject, public ZCore::IComponentSettings, public ZCore::ITaggable {
    Q_OBJECT
public:
    // Limits of the stored ranges, and of a range before the instrument
    // reports its own.
    static constexpr double MIN_FREQ_HZ = 24.0 * 1000000.0;
    static constexpr double MAX_FREQ_HZ = 12.0 * 1000000000.0;
    static constexpr double DEFAULT_START_HZ = 24.0 * 1000000.0;
    static constexpr double DEFAULT_STOP_HZ = 1000.0 * 1000000.0;
    // A normal range: one request of 1000 points. In S21, 500 points in
    // requests of 100.
    static constexpr quint16 POINTS = 1000;
    static constexpr quint16 SLICE_LENGTH = 1020;
    static constexpr quint16 S21_POINTS = 500;
    static constexpr quint16 S21_SLICE_LENGTH = 100;

    explicit KHMRangeSliced(EKHMRangeNo range_no);
    ~KHMRangeSliced() override;

    QString tag() const override;

    quint8 getBWIndex() const { return _bw_index; }
    quint8 getRFIIndex() const { return _rfi_index; }
    quint8 getScanMode() const { return _scan_mode; }
    quint16 getPointsCount() const { return _points; }
    quint16 getSliceLength() const { return _slice_length; }
    ZCore::TFrequency getStart() const { return _start; }
    ZCore::TFrequency getStop() const { return _stop; }
    ZCore::TFrequency getCenter() const { return _center; }
    ZCore::TFrequency getSpan() const { return _span; }
    ZCore::TFrequency getStep() const { return _step; }
    EKHMRangeNo getRangeNo() const { return _range_no; }
    bool isReachedEnd() const { return _is_reached_end; }
    quint16 getLastSliceStart() const { return _last_slice_start; }
    void getFreqLimits(ZCore::TFrequency& min, ZCore::TFrequency& max) const;
    void getSpanLimits(ZCore::TFrequency& min, ZCore::TFrequency& max) const;
    // Every point's frequency in whole hertz, never past the stop.
    void getPointFrequencies(QVector<quint64>& frequencies) const;

    // Clamped into the device limits; with notify the range announces
    // itself changed and the slicing restarts at point 0.
    void setStart(const ZCore::TFrequency& value, bool notify);
    void setStop(const ZCore::TFrequency& value, bool notify);
    // The center stays where it is set; the span shrinks to fit.
    void setCenter(const ZCore::TFrequency& value, bool notify);
    // The span stays as set; the center moves to fit.
    void setSpan(const ZCore::TFrequency& value, bool notify);

    // Each stores the byte and always emits its signal.
    void setBWIndex(quint8 index);
    void setRFIIndex(quint8 index);
    void setScanMode(quint8 mode);

    // Generator mode 2 (S21) gives the S21 layout, any other the normal one.
    void applyScanLayout(quint8 generator_mode);
    // The next slice to request; the last one of a sweep wraps the cursor to
    // 0 and emits signalReachedEnd.
    void nextSlice(quint64& start_hz, quint64& stop_hz, quint16& count);
    void rewind(bool full);
    // The slice handed out last is handed out again (its reply was lost).
    void revertToLastPoint();
    void updateStep(bool notify);
    // Stores the instrument's limits; reapplyRange pulls the range into them.
    void setFreqLimits(const ZCore::TFrequency& min, const ZCore::TFrequency& max);
    void reapplyRange(bool notify);

    // Keys of one entry of the "ranges" array, in the group the data scan
    // has entered.
    void saveSettings(ZCore::ZSettings& settings) override;
    // Stored frequencies outside 24 MHz .. 12 GHz, or a span below 1 MHz,
    // give the default range (logged).
    void restoreSettings(ZCore::ZSettings& settings) override;

signals:
    void signalUpdated();
    void signalRangeChanged();
    void signalReachedEnd();
    void signalChangedBWIndex();
    void signalChangedRFIIndex();
    void signalChangedScanMode();

private:
    void resetCursor();

    const EKHMRangeNo _range_no;
    quint8 _bw_index = 0;
    quint8 _rfi_index = 0;
    quint8 _scan_mode = 0;
    quint16 _slice_length = 0xFFFF;
    ZCore::TFrequency _min_freq;
    ZCore::TFrequency _max_freq;
    ZCore::TFrequency _start;
    ZCore::TFrequency _stop;
    ZCore::TFrequency _center;
    ZCore::TFrequency _span;
    ZCore::TFrequency _max_span;
    quint16 _points = 0;
    ZCore::TFrequency _step;
    quint16 _cursor = 0;
    quint16 _last_slice_start = 0;
    bool _is_reached_end = false;
};

} // namespace DS
} // namespace KHM
} // namespace ZData
