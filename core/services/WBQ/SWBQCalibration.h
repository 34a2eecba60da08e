#pragma once

#include "core/common/ISettingsRestorable.h"
#include "core/common/TScanPoint.h"
#include "core/common/TSingleton.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/cal/EWBQCalibrationType.h"
#include "core/services/WBQ/cal/WBQCalibTerms.h"
#include "core/services/abstract/ASCalibration.h"

#include <QList>
#include <QMetaObject>
#include <QTimer>
#include <QVector>
#include <memory>

namespace ZData {
namespace WBQ {

class SWBQDataScan;

namespace CAL {
class WBQCalibAdjust;
class WBQCalibData;
class WBQCalibFormatter;
class WBQCalibMeasurement;
class WBQCalibStore;
class WBQCalibTransfer;
} // namespace CAL

// Calibration service of the WBQ network analyzer: owns the calibration in
// use and the factory one, chooses where the calibration comes from (the
// instrument's slots, a file, the device's last used file, standards
// measured by the user) and corrects the sweep with it.
class SWBQCalibration : public ZData::Abstract::ASCalibration,
                        public ZCore::TSingleton<SWBQCalibration>,
                        public ZCore::ISettingsRestorable {
    Q_OBJECT
    friend class ZCore::TSingleton<SWBQCalibration>;
    friend class CAL::WBQCalibMeasurement;

public:
    // Values of the calibration state word. 1 (a calibration in progress)
    // and 4 are reserved: nothing enters them, but the data scan and
    // finishCalibration treat them as blocking.
    static constexpr qint32 STATE_IDLE = 0;
    static constexpr qint32 STATE_SUCCESS = 2;
    static constexpr qint32 STATE_FAILED = 3;

    ~SWBQCalibration() override;

    QString tag() const override;
    void linkServices() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    void loadResources() override;
    void unloadResources() override;

    // Section "Calibration" of the profile: the bandwidth index.
    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

    // Position of the chosen bandwidth in the device's list; every scan
    // request carries it. No range check here.
    quint8 getBandwidthIdx() const;
    void setBandwidthIdx(quint8 index);

    // The data scan refuses to request data while the word blocks.
    qint32 getCalibState() const;
    // Sets the word directly; the data scan's hand-over is driven with it.
    void setCalibState(qint32 state);

    // Owned; they exist while the WBQ preset is loaded (null otherwise).
    CAL::WBQCalibData* getCalibData() const;
    CAL::WBQCalibData* getFactoryCalibData() const;
    // A factory read that failed, or found the slot empty, leaves no range.
    bool hasFactoryStandards() const;
    CAL::WBQCalibAdjust* getCalibAdjust() const;
    CAL::WBQCalibFormatter* getCalibFormatter() const;
    CAL::WBQCalibStore* getCalibStore() const;
    CAL::WBQCalibTransfer* getCalibTransfer() const;

    // Correct points[start_idx .. start_idx + length - 1] with the current
    // calibration on the data scan's range (S11: three-term, S21: through).
    void applyCalibrationS11(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length);
    void applyCalibrationS21(QVector<ZData::TScanPoint>& points, quint32 start_idx, quint16 length);
    // Changes whenever the corrections above would give other values: the
    // calibration, its kit, the band edges or the scan range changed.
    quint64 correctionGeneration();

    // Band edges of a model by its device type code; none for others.
    static QVector<quint64> bandEdgesForDeviceType(int device_type);
    const QVector<quint64>& getBandEdges() const;

    // Measures one standard (clamped to OPEN..THROUGH) over one sweep.
    void setupCalibration(quint8 standard);
    void readCalibrationFile(const QString& path);
    void saveCalibrationFile(const QString& path);
    // Puts the factory values back for the standards of the type.
    void removeCalibration(EWBQCalibrationType type);
    void resetCalibration();
    void restoreLastUsedCalibFile();
    // Records the path (empty: none) for the connected device.
    void updateLastUsedCalibFile(const QString& path);
    // The end of every change of the current calibration: validates it
    // (an invalid one is replaced by the factory standards, none when the
    // factory read gave nothing), updates the range matches and emits
    // signalFinishedCalibration.
    void finishCalibration();

signals:
    void signalChangedBandwidthIdx(int new_index);
    void signalFinishedCalibType(int calib_type);
    void signalUpdatedRangeMatches();

public slots:
    void slotInitRequestCalibData();
    void slotFinishedRequestCalibData();
    void slotPostDeviceStartup();
    void slotScanProcessedScanRange();
    void slotSerialPortClosed();
    void slotChangingAppPreset();
    void slotPostChangedAppPreset();
    void slotRangeUpdated();
    void slotParsedScanChannelData(ZData::WBQ::EWBQScanChannels target_channel_, quint32 start_idx,
                                   quint16 length);
    void slotProcessedLastSlice();

private:
    SWBQCalibration();

    // S11: three-term correction, S21: through.
    void applyCalibration(ZData::WBQ::EWBQScanChannels channel, QVector<ZData::TScanPoint>& points,
                          quint32 start_idx, quint16 length);
    // What the error terms are worked out from now; false with no
    // calibration or scan range.
    bool termsInputs(CAL::WBQCalibTerms::TInputs& inputs) const;
    void autoSaveCalibration();
    // Drops measurements, file reads and restore retries still waiting.
    void cancelPendingWork();
    bool isCalibDataValid() const;
    // Copies the factory BASIC and THROUGH standards into the current data.
    void useFactoryStandards();
    // After the link closed: the calibration the next connection starts with.
    void showReconnectCalibration();
    // True, after abandoning the measurement, when the sweep left the grid
    // the standard is measured on.
    bool abandonOffGrid();
    // Takes back into use the calibration a measurement kept when its
    // standard was taken.
    void putBackCalibration(std::unique_ptr<CAL::WBQCalibData> kept);
    // finishCalibration, logging outcome for a valid calibration.
    void finishCalibration(const QString& outcome);
    static QString deviceId();

    SWBQDataScan* _wbq_ds = nullptr;
    // Owned (a child).
    CAL::WBQCalibMeasurement* const _measurement;
    CAL::WBQCalibAdjust* _calib_adjust = nullptr;
    CAL::WBQCalibFormatter* _calib_formatter = nullptr;
    CAL::WBQCalibStore* _calib_store = nullptr;
    CAL::WBQCalibTransfer* _calib_transfer = nullptr;
    CAL::WBQCalibData* _calib_data = nullptr;
    CAL::WBQCalibData* _factory_calib_data = nullptr;
    // The error terms of _calib_data on the scan grid.
    CAL::WBQCalibTerms _terms;
    // Counts the calibration and kit objects taken into use.
    quint64 _terms_source_revision = 0;
    quint8 _bandwidth_idx = 0;
    QVector<quint64> _band_edges;
    // The connected device's id, kept for the end of its connection.
    QString _device_id;
    bool _last_used_restore_done = false;
    bool _discared_last_used_calib_file = false;
    qint32 _calib_state = STATE_IDLE;
    qint32 _restore_attempt = 0;
    const qint32 _restore_max_attempts = 3;
    const qint32 _restore_retry_ms = 2000;

    QList<QMetaObject::Connection> _connections;
    QMetaObject::Connection _range_connection;
    QMetaObject::Connection _file_connection;
    // Retries of restoreLastUsedCalibFile; stopped when the link changes so
    // a retry never runs into the next connection's sequence.
    QTimer _restore_timer;
};

} // namespace WBQ
} // namespace ZData
