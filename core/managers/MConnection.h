#pragma once

#include "core/common/IInitializable.h"
#include "core/common/TSingleton.h"
#include "core/managers/dmi/IDDeviceInfo.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace ZData {

// Keeps an idle link alive and brings a lost serial device back: while the
// command queue is empty it sends a keep-alive frame every 500 ms, and when
// the serial port is lost (or found busy) it waits for the same device id
// among the identified devices and reopens its port, giving up after
// 60000 ms unless told to keep waiting.
class MConnection : public QObject, public ZCore::TSingleton<MConnection>, public ZCore::IInitializable {
    Q_OBJECT
    friend class ZCore::TSingleton<MConnection>;

public:
    static constexpr int KEEP_ALIVE_INTERVAL_MS = 500;
    static constexpr int RECONNECT_TIMEOUT_MS = 60000;

    QString tag() const override;
    bool init() override;

    // Waits for device_id to show up again; with keep_waiting a time-out
    // starts another wait instead of giving up.
    void initReconnect(const QString& device_id, bool keep_waiting);
    void stopReconnect();
    // Without it a lost port starts no reconnect; a port opening allows it again.
    void setAutoReconnectAllowed(bool allowed);
    bool isAutoReconnectAllowed() const { return _autoReconnectEnabled; }

signals:
    void signalReconnecting();
    void signalFailedToReconnect();

public slots:
    void slotStartKeepAlive();
    void slotStopKeepAlive();
    void slotKeepAliveTimeout();
    void slotInitReconnect();
    void slotIdentifiedDevice(ZData::DMI::IDDeviceInfo device_info);
    void slotPortOpened();
    void slotDeviceStartupFinished();
    void slotReconnectTimeout();

private:
    MConnection();
    ~MConnection() override = default;

    void showWarning(const char* text_id) const;

    QTimer _keepAliveTimer;
    QString _deviceId;
    QTimer _reconnectTimer;
    bool _autoReconnectEnabled = true;
    bool _keepWaiting = false;
};

} // namespace ZData
