#pragma once

#include "core/common/ISettingsRestorable.h"
#include "core/common/TScanPoint.h"
#include "core/common/TSingleton.h"
#include "core/services/JNX/IJNXScanCorrection.h"
#include "core/services/JNX/cal/IJNXCalibTransferHost.h"
#include "core/services/WBQ/cal/WBQCalibTerms.h"
#include "core/services/abstract/ASCalibration.h"
#include "core/services/abstract/cal/MeasuredGrid.h"

#include <QMetaObject>
#include <QVector>
#include <memory>

namespace ZData {
namespace JNX {

class SJNXDataScan;

namespace CAL {
class JNXCalibAdjust;
class JNXCalibData;
class JNXCalibFormatter;
class JNXCalibStore;
class JNXCalibTransfer;
} // namespace CAL

// Calibration service of the JNX reflectometer: measures open, short and
// load from one sweep each, corrects S11 with the one-port error model
// (ideal standards or a kit's models), keeps the bandwidth index, loads and
// saves calibration files, autosaves complete calibrations and restores the
// device's last used file once per start-up.
class SJNXCalibration : public ZData::Abstract::ASCalibration,
                        public ZCore::TSingleton<SJNXCalibration>,
                        public ZCore::ISettingsRestorable,
                        public IJNXScanCorrection,
                        public CAL::IJNXCalibTransferHost {
    Q_OBJECT
    friend class ZCore::TSingleton<SJNXCalibration>;

public:
    // The grid break of the reflectometer's two bands: the correction never
    // interpolates across it.
    static constexpr quint64 BAND_BREAK_HZ = 99999999;

    ~SJNXCalibration() override;

    QString tag() const override;
    void linkServices() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    void loadResources() override;
    void unloadResources() override;

    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

    // Corrects points[start_idx .. start_idx + length - 1] in place.
    void applyCalibration(QVector<ZData::TScanPoint>& points, quint16 start_idx, quint16 length) override;
    quint64 correctionGeneration() const override { return _correction_generation; }
    // Measures one standard over the next sweep: 0 counts as OPEN and values
    // above 4 as LOAD; only OPEN, SHORT and LOAD are measured, anything else
    // (3) is refused with a warning.
    void setupCalibration(quint8 standard);
    // Puts the factory data back for that standard.
    void removeCalibration(quint8 standard);
    // Reverts to the factory calibration entirely.
    void resetCalibration();
    // Loads a calibration file; it replaces the current calibration at the
    // end of the scan iteration. False when the file was not taken.
    bool readCalibrationFile(const QString& path);
    bool saveCalibrationFile(const QString& path);
    void setBandwidthIdx(quint8 index);
    // Re-evaluates the range match and emits signalFinishedCalibration.
    void finishCalibration();

    quint8 getBandwidthIdx() const override { return _bandwidth_idx; }
    CAL::JNXCalibData* getCalibData() const override { return _calib_data; }
    CAL::JNXCalibData* getFactoryCalibData() const override { return _factory_calib_data; }
    CAL::JNXCalibTransfer* getCalibTransfer() const { return _calib_transfer; }
    CAL::JNXCalibAdjust* getCalibAdjust() const { return _calib_adjust; }
    CAL::JNXCalibStore* getCalibStore() const { return _calib_store; }
    CAL::JNXCalibFormatter* getCalibFormatter() const { return _calib_formatter; }
    // The standard being measured; 0 when none.
    quint8 getMeasuredStandard() const { return _measured_standard; }
    const QVector<quint64>& getBreakFrequencies() const { return _break_freqs; }

signals:
    void signalChangedBandwidthIdx(int new_index);
    void signalFinishedCalibType(int calib_type);
    void signalUpdatedRangeMatches();

public slots:
    void slotInitRequestCalibData();
    void slotFinishedRequestCalibData();
    void slotInitSendCalibData();
    void slotFinishedSendCalibData();
    void slotPostDeviceStartup();
    void slotScanProcessedScanRange();
    void slotSerialPortClosed();
    void slotChangingAppPreset();
    void slotPostChangedAppPreset();
    void slotRangeUpdated();
    void slotParsedScanChannelData(uint start_idx, ushort length);
    void slotProcessedLastSlice();

private:
    SJNXCalibration();

    void startCalibration();
    // Drops the running measurement and a file read waiting for its
    // iteration's end.
    void cancelPendingWork();
    // True when the sweep left the grid the standard is measured on: the
    // measurement then ends without storing the standard, and the
    // calibration is again the one kept at its start.
    bool abandonOffGrid();
    // Takes the calibration kept at the measurement's start back into use.
    void putBackCalibration();
    // After the link closed: the calibration the next connection starts
    // with.
    void showReconnectCalibration();
    void autosave();
    void updateLastUsedCalibFile(const QString& path);
    static QString deviceId();

    SJNXDataScan* _jnx_ds = nullptr;
    CAL::JNXCalibAdjust* _calib_adjust = nullptr;
    CAL::JNXCalibFormatter* _calib_formatter = nullptr;
    CAL::JNXCalibStore* _calib_store = nullptr;
    CAL::JNXCalibTransfer* _calib_transfer = nullptr;
    CAL::JNXCalibData* _calib_data = nullptr;
    CAL::JNXCalibData* _factory_calib_data = nullptr;
    // The calibration as it was when the standard's measurement was asked
    // for: the measurement moves the whole calibration onto its grid.
    std::unique_ptr<CAL::JNXCalibData> _before_measurement;
    quint8 _bandwidth_idx = 0;
    quint8 _measured_standard = 0;
    QVector<quint64> _break_freqs;
    ZData::Abstract::CAL::MeasuredGrid _measured_grid;
    // The connected device's id, kept for the end of its connection.
    QString _device_id;
    quint64 _correction_generation = 0;
    // The error terms by scan point, worked out once for the calibration,
    // kit and scan range in use.
    ZData::WBQ::CAL::WBQCalibTerms _terms;
    bool _restore_attempted = false;
    bool _load_pending = false;
    QVector<QMetaObject::Connection> _connections;
    QMetaObject::Connection _range_connection;
    QMetaObject::Connection _measure_connection;
    QMetaObject::Connection _last_slice_connection;
    QMetaObject::Connection _file_connection;
    // Raw points of the slice being stored; kept to avoid an allocation per
    // slice.
    QVector<ZData::TScanPoint> _slice_points;
};

} // namespace JNX
} // namespace ZData
