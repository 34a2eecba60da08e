#pragma once

#include "core/common/ISettingsRestorable.h"
#include "core/common/ITaggable.h"
#include "core/managers/dmi/IDDeviceInfo.h"

#include <QDialog>
#include <QMetaObject>
#include <QString>
#include <QStringList>

class QCompleter;

namespace Ui {
class DeviceConnector;
}

// Picks an instrument and connects to it: serial instruments found by
// identification, or a host and port behind the HTTP bridge, with a history
// of the addresses that opened. Lives as long as the main window; closing
// only hides it.
class DeviceConnector : public QDialog, public ZCore::ITaggable, public ZCore::ISettingsRestorable {
    Q_OBJECT

public:
    static constexpr int MAX_TCP_HISTORY = 10;
    static constexpr quint16 DEFAULT_TCP_PORT = 80;

    explicit DeviceConnector(QWidget* parent = nullptr);
    ~DeviceConnector() override;

    QString tag() const override;

    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

    // Newest first, as "address:port".
    QStringList tcpHistory() const { return _tcp_history; }
    QString selectedDeviceId() const { return _selected_device_id; }
    quint16 tcpPort() const { return _tcp_port; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

public slots:
    void slotRetranslate();
    void slotRemovingDevice(ZData::DMI::IDDeviceInfo device_info);
    void slotIdentifiedDevice(ZData::DMI::IDDeviceInfo device_info);
    void slotUiChangedCombDeviceInfo(int index);
    void slotUiRescanDevices();
    void slotUiConnectDevice();
    void slotUiDisconnectDevice();
    void slotUiTcpAddressChanged();
    void slotUiTcpPortChanged();

private:
    void addTcpHistory(const QString& address, quint16 port);
    QString tcpAddressText() const;
    void fillPortFromHistory();
    void updateConnectEnabled();
    void showConnectedButtons(bool connected);
    void showDeviceInfo(const QString& device_id);
    void showTcpConnected();
    void setTcpStatus(const QString& text);
    void rebuildTcpCompleter();
    void loadTcpHistory();
    void loadConnections();
    void loadUIConnections();

    Ui::DeviceConnector* _ui;
    QString _selected_device_id;
    QString _tcp_address;
    quint16 _tcp_port = DEFAULT_TCP_PORT;
    QStringList _tcp_history;
    QCompleter* _tcp_completer = nullptr;
    QMetaObject::Connection _tcp_opened_connection;
};
