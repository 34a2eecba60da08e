#pragma once

#include "core/managers/dm/transport/ATransport.h"

#include <QSerialPort>

namespace ZData::Transport {

// A transport over a serial port; the config name is the port name. The
// serial link drives its port itself, so nothing in the application opens
// one of these.
class SerialTransport : public Abstract::ATransport {
    Q_OBJECT
public:
    explicit SerialTransport(QObject* parent = nullptr);
    ~SerialTransport() override;

    bool init() override;
    QString name() const override;
    void setConfig(const TTransportConfig& config) override;
    TTransportConfig config() const override;
    void open() override;
    void close() override;
    bool isOpen() const override;
    qint64 write(const QByteArray& data) override;
    QByteArray readAll() override;
    EState state() const override;
    QString stateText() const override;
    bool isAvailable() const override;

    static QString errorText(QSerialPort::SerialPortError error);

public slots:
    void slotReadyRead();
    void slotErrorOccurred(QSerialPort::SerialPortError error);

private:
    QSerialPort* _port = nullptr;
};

} // namespace ZData::Transport
