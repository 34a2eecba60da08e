#pragma once

#include "core/common/TSingleton.h"
#include "core/common/TScanPoint.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/cal/EWBQCalibrationType.h"
#include "core/services/abstract/ASCalibration.h"

#include <QList>
#include <QMetaObject>

#include <QVector>

namespace ZData {
namespace WBQ {

class SWBQDataScan;

namespace CAL {
class WBQCalibAdjust;
class WBQCalibData;
class WBQCalibFormatter;
class WBQCalibStore;
class WBQCalibTransfer;
} // namespace CAL

// Calibration service of the WBQ network analyzer.
class SWBQCalibration : public ZData::Abstract::ASCalibration,
                        public ZCore::TSingleton<SWBQCalibration> {
    Q_OBJECT
    friend class ZCore::TSingleton<SWBQCalibration>;

public:
    ~SWBQCalibration() override;

    QString tag() const override;
    void linkServices() override;

    // ---- Bandwidth index, read by the traces ----
    // Position of the chosen bandwidth in the device's list; every scan
    // request carries it. No range check here.
    quint8 getBandwidthIdx() const;
    void setBandwidthIdx(quint8 index);

signals:
    void signalChangedBandwidthIdx(int new_index);
    // ---- end of the traces block ----

public:
    // ---- calibration files block ----
    // The current calibration and the kit holder, which the file formatter
    // saves; null until the service has loaded its resources.
    CAL::WBQCalibData* getCalibData() const;
    CAL::WBQCalibAdjust* getCalibAdjust() const;
    // ---- end of the calibration files block ----
    // ---- Calibration state, read by the data scan ----
public:
    // 0 idle, 2 success, 3 failed (serial port closed). 1 and 4 are
    // reserved (1: a calibration in progress); the data scan refuses to
    // request data in 1, 3 and 4 unless a calibration drives the sweep.
    qint32 getCalibState() const;
    // Until the calibration operations exist, their outcome is set here.
    void setCalibState(qint32 state);
    // ---- end of the calibration state block ----
    // ---- Calibration transfer block ----
    // The current and the factory calibration, and the reading of the
    // instrument's calibration slots into them. They exist while the WBQ
    // preset is loaded (null otherwise).
    void loadResources() override;
    void unloadResources() override;
    CAL::WBQCalibData* getFactoryCalibData() const;
    CAL::WBQCalibTransfer* getCalibTransfer() const;
    // ---- end of the calibration transfer block ----

    // ---- corrections and validation block ----
    // Correct points[start_idx .. start_idx + length - 1] with the current
    // calibration on the data scan's range (S11: three-term, S21: through).
    void applyCalibrationS11(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length);
    void applyCalibrationS21(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length);
    // The end of every change of the current calibration: validates it
    // (an invalid one is replaced by the factory standards), updates the
    // range matches and emits signalFinishedCalibration.
    void finishCalibration();
    // Band edges of a model by its device type code; none for others.
    static QVector<quint64> bandEdgesForDeviceType(int device_type);
    const QVector<quint64>& getBandEdges() const;
    void setBandEdges(const QVector<quint64>& band_edges);

signals:
    void signalFinishedCalibType(int calib_type);
    void signalUpdatedRangeMatches();

public slots:
    void slotSerialPortClosed();
    void slotRangeUpdated();
    // ---- end of the corrections and validation block ----

    // ---- calibration sources and measured standards block ----
public:
    CAL::WBQCalibStore* getCalibStore() const;
    CAL::WBQCalibFormatter* getCalibFormatter() const;

    // Measures one standard (clamped to OPEN..THROUGH) over one sweep.
    void setupCalibration(quint8 standard);
    void readCalibrationFile(const QString& path);
    void saveCalibrationFile(const QString& path);
    void removeCalibration(EWBQCalibrationType type);
    void resetCalibration();
    void restoreLastUsedCalibFile();
    // Records the path (empty: none) for the connected device.
    void updateLastUsedCalibFile(const QString& path);

public slots:
    void slotInitRequestCalibData();
    void slotFinishedRequestCalibData();
    void slotPostDeviceStartup();
    void slotScanProcessedScanRange();
    void slotChangingAppPreset();
    void slotPostChangedAppPreset();
    void slotParsedScanChannelData(ZData::WBQ::EWBQScanChannels target_channel_, quint32 start_idx,
                                   quint16 length);
    void slotProcessedLastSlice();

private:
    void startCalibration();
    void autoSaveCalibration();
    void useFactoryStandards();
    static QString deviceId();

    CAL::WBQCalibFormatter* _calib_formatter = nullptr;
    CAL::WBQCalibStore* _calib_store = nullptr;
    quint8 _calibrating_type = 0;
    quint16 _channel_before_calib = 1;
    bool _last_used_restore_done = false;
    bool _discared_last_used_calib_file = false;
    qint32 _restore_attempt = 0;
    const qint32 _restore_max_attempts = 3;
    const qint32 _restore_retry_ms = 2000;
    QMetaObject::Connection _parsed_connection;
    QMetaObject::Connection _range_connection;
    // ---- end of the calibration sources block ----

private:
    SWBQCalibration();
    bool isCalibDataValid() const;

    SWBQDataScan* _wbq_ds = nullptr;

    // ---- traces block ----
    quint8 _bandwidth_idx = 0;

    // ---- calibration files block ----
    CAL::WBQCalibData* _calib_data = nullptr;
    CAL::WBQCalibAdjust* _calib_adjust = nullptr;
    // ---- calibration state block ----
    qint32 _calib_state = 0;
    // ---- calibration transfer block (owned) ----
    CAL::WBQCalibTransfer* _calib_transfer = nullptr;
    CAL::WBQCalibData* _factory_calib_data = nullptr;
    // ---- corrections and validation block ----
    QVector<quint64> _band_edges;
};

} // namespace WBQ
} // namespace ZData
