#pragma once

#include "core/common/IInitializable.h"
#include "core/managers/dm/transport/TTransportConfig.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace ZData::Transport::Abstract {

// A byte pipe to an instrument: configured, opened, written to; received
// bytes are buffered until the user takes them with readAll().
class ATransport : public QObject, public ZCore::IInitializable {
    Q_OBJECT
public:
    // State changes have no signal of their own: read state(), or follow
    // the open and close signals.
    enum EState : quint8 {
        DISCONNECTED = 0,
        CONNECTING = 1,
        CONNECTED = 2,
        CONNECTION_ERROR = 3,
    };
    Q_ENUM(EState)

    explicit ATransport(QObject* parent = nullptr);
    ~ATransport() override;

    virtual QString name() const = 0;
    virtual void setConfig(const TTransportConfig& config) = 0;
    virtual TTransportConfig config() const = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual qint64 write(const QByteArray& data) = 0;
    virtual QByteArray readAll() = 0;
    virtual EState state() const = 0;
    virtual QString stateText() const = 0;
    // Whether the transport can be used at all on this system.
    virtual bool isAvailable() const = 0;

signals:
    void signalOpening();
    void signalOpened();
    void signalClosing();
    void signalClosed();
    void signalError(QString error);
    void signalDataReady();

protected:
    // "Disconnected", "Connecting...", "Connected to <name>", "Connection Error".
    static QString stateTextOf(EState state, const QString& peer);

    TTransportConfig _config;
    EState _state = DISCONNECTED;
};

} // namespace ZData::Transport::Abstract
