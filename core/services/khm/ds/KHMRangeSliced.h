#pragma once

#include "core/common/IComponentSettings.h"
#include "core/common/ITaggable.h"
#include "core/common/TFrequency.h"
#include "core/services/abstract/ARangeSliced.h"
#include "core/services/khm/EKHMRangeNo.h"

#include <QVector>

namespace ZData {
namespace KHM {
namespace DS {

// One sweep range of the KHM spectrum analyzer within the instrument's
// frequency limits, with the selections every request carries, cut into
// the slices the data scan asks for one by one.
class KHMRangeSliced : public ZData::Abstract::ARangeSliced,
                       public ZCore::IComponentSettings,
                       public ZCore::ITaggable {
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
    // Scan modes: 0 speed, 1 precision.
    static constexpr quint16 SCAN_MODES = 2;

    explicit KHMRangeSliced(EKHMRangeNo range_no);
    ~KHMRangeSliced() override;

    QString tag() const override;

    quint8 getBWIndex() const { return _bw_index; }
    quint8 getRFIIndex() const { return _rfi_index; }
    quint8 getScanMode() const { return _scan_mode; }
    quint16 getPointsCount() const { return quint16(getPoints()); }
    quint16 getLastSliceStart() const { return quint16(ARangeSliced::getLastSliceStart()); }
    EKHMRangeNo getRangeNo() const { return _range_no; }
    void getFreqLimits(ZCore::TFrequency& min, ZCore::TFrequency& max) const { getFrequencyLimits(min, max); }
    // Every point's frequency in whole hertz, never past the stop.
    void getPointFrequencies(QVector<quint64>& frequencies) const { getFrequencies(frequencies); }

    // Each stores the byte and always emits its signal.
    void setBWIndex(quint8 index);
    void setRFIIndex(quint8 index);
    void setScanMode(quint8 mode);

    // Generator mode 2 (S21) gives the S21 layout, any other the normal one.
    void applyScanLayout(quint8 generator_mode);
    // The next slice to request: its first and last frequency and its point
    // count. The last one of a sweep wraps the cursor to 0 and emits
    // signalReachedEnd.
    void nextSlice(quint64& start_hz, quint64& stop_hz, quint16& count);
    // Stores the instrument's limits; reapplyRange pulls the range into them.
    void setFreqLimits(const ZCore::TFrequency& min, const ZCore::TFrequency& max) { setFrequencyLimits(min, max); }
    void reapplyRange(bool notify) { reapplyStartStop(notify); }

    // Keys of one entry of the "ranges" array, in the group the data scan
    // has entered.
    void saveSettings(ZCore::ZSettings& settings) override;
    // Stored frequencies outside 24 MHz .. 12 GHz, or a span below 1 MHz,
    // give the default range (logged).
    void restoreSettings(ZCore::ZSettings& settings) override;

signals:
    void signalChangedBWIndex();
    void signalChangedRFIIndex();
    void signalChangedScanMode();

private:
    const EKHMRangeNo _range_no;
    quint8 _bw_index = 0;
    quint8 _rfi_index = 0;
    quint8 _scan_mode = 0;
};

} // namespace DS
} // namespace KHM
} // namespace ZData
