#pragma once

#include "core/common/IInitializable.h"
#include "core/common/ObjectPool.h"
#include "core/common/TSingleton.h"
#include "core/managers/dmi/IDDeviceInfo.h"
#include "core/managers/dmi/SerialDeviceID.h"
#include "core/managers/dmi/TSerialPortRecord.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>
#include <memory>

class QSerialPortInfo;

namespace ZData {

// Finds instruments on the USB serial ports before any link is opened:
// every pass lists the ports, probes those that look like an instrument
// with pooled probes, and keeps the devices that answered in a table keyed
// by their id. A device stays in the table one pass longer than it answers.
class MDeviceID : public QObject, public ZCore::TSingleton<MDeviceID>, public ZCore::IInitializable {
    Q_OBJECT
    friend class ZCore::TSingleton<MDeviceID>;

public:
    static constexpr int MAX_PROBED_PORTS = 10;
    static constexpr int SCAN_INTERVAL_MS = 2000;
    static constexpr int PROBE_TIMEOUT_MS = 1800;

    QString tag() const override;
    // Builds the probes and the filters; scanning waits for startScanning()
    // or a serial port opening or closing.
    bool init() override;

    void startScanning();
    void stopScanning();
    bool isScanning() const { return _scanning; }

    // A copy of the table entry, or an empty record.
    DMI::IDDeviceInfo deviceInfo(const QString& id) const;

    // Vendor and product id of the instrument, a known maker, and free.
    bool matchesFilters(const QSerialPortInfo& port) const;
    bool matchesFilters(const DMI::TSerialPortRecord& port) const;

signals:
    void signalPerformingScan();
    void signalRemovingDevice(ZData::DMI::IDDeviceInfo device_info);
    void signalIdentifiedDevice(ZData::DMI::IDDeviceInfo device_info);

public slots:
    void slotPerformScan();
    void slotGotResult(ZData::DMI::SerialDeviceID::EResult result);
    void slotSerialPortOpened();
    void slotSerialPortClosed();

private:
    MDeviceID();
    ~MDeviceID() override;

    void initSerialFilters();
    void initScan();
    void sweepDevices();

    // Vendor id in the low half, product id in the high half.
    QVector<quint32> _usbIdFilters;
    QVector<QString> _manufacturerFilters;
    QTimer _scanTimer;
    bool _scanning = true;
    std::unique_ptr<ZCore::ObjectPool<DMI::SerialDeviceID>> _probePool;
    QHash<QString, DMI::IDDeviceInfo> _devices;
};

} // namespace ZData
