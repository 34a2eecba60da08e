#pragma once

#include "core/common/IComponentSettings.h"
#include "core/common/ITaggable.h"
#include "core/common/TFrequency.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QVector>

namespace ZData {
namespace KHM {

class SKHMDataScan;
class SKHMDeviceParams;

namespace DS {

// Set-up of the tracking generator: its mode, RF output (a position in the
// device's output list) and point-mode frequency, with the outputs allowed
// at that frequency. A change to, from or within S21 waits for the end of
// the scan iteration, as it re-lays the sweep.
class KHMScanGenerator : public QObject, public ZCore::ITaggable, public ZCore::IComponentSettings {
    Q_OBJECT
public:
    // At and above it only the -14 dBm output may be used.
    static constexpr double BOUNDARY_HZ = 6200.0 * 1000000.0;
    static constexpr double DEFAULT_TARGET_HZ = 2000.0 * 1000000.0;
    static constexpr quint8 DEFAULT_RFO_INDEX = 2;
    static constexpr qint8 HIGH_BAND_RFO_LEVEL = -14;
    static constexpr quint8 NO_RFO = 255;
    static constexpr int PAYLOAD_SIZE = 10;

    KHMScanGenerator(SKHMDataScan* khm_ds, SKHMDeviceParams* khm_dp);
    ~KHMScanGenerator() override;

    QString tag() const override;

    quint8 getMode() const { return _mode; }
    bool isEnabled() const { return _mode != 0; }
    quint8 getRFOIndex() const { return _rfo_index; }
    ZCore::TFrequency getTargetFreq() const { return _target_freq; }
    ZCore::TFrequency getFreqMin() const { return _freq_min; }
    ZCore::TFrequency getFreqMax() const { return _freq_max; }
    const QVector<quint8>& getAllowedRFOIndexes() const { return _allowed_rfo_indexes; }

    // Low 8 bits, unchecked.
    void setRFOIndex(int index);
    // Clamped into the limits; a crossing of the boundary rebuilds the
    // allowed outputs.
    void setTargetFreq(const ZCore::TFrequency& requested);
    // The target frequency is not clamped again.
    void setFreqMinMax(const ZCore::TFrequency& min, const ZCore::TFrequency& max);
    // Values above 2 mean S21.
    void setMode(quint8 requested);
    void updateAllowedRFOutputs();

    // Target frequency in whole hertz, RF-output index, mode: 10 bytes,
    // little-endian.
    QByteArray setupPayload() const;

    // Group "generator" inside the section the data scan has entered.
    void generateDefaultSettings(ZCore::ZSettings& settings) override;
    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

signals:
    void signalModeChanged();
    void signalRFOIndexChanged();
    void signalTargetFreqChanged();
    void signalAllowedRFOIndexesChanged();
    void signalFreqMinMaxChanged();

private:
    void assignMode(quint8 requested);
    // The mode waiting for the iteration's end is taken; the sweep runs on
    // if it ran when the mode was asked for, or the user's pause stays live.
    void takeWaitingMode(bool was_running);
    quint8 offeredRFOIndex(quint16 stored) const;
    quint8 offeredMode(quint16 stored) const;

    SKHMDataScan* _khm_ds = nullptr;
    SKHMDeviceParams* _khm_dp = nullptr;
    quint8 _mode = 0;
    quint8 _rfo_index = 0;
    QVector<quint8> _allowed_rfo_indexes;
    ZCore::TFrequency _target_freq;
    ZCore::TFrequency _freq_min;
    ZCore::TFrequency _freq_max;
    // The deferred mode change waiting for the end of the iteration, and
    // the mode it takes (-1 without one), which a save writes meanwhile.
    QMetaObject::Connection _deferred_mode;
    int _waiting_mode = -1;
};

} // namespace DS
} // namespace KHM
} // namespace ZData
