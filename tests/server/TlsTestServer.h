#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

// An HTTPS server on 127.0.0.1 in the test's own thread (the network
// access manager does its TLS work in a thread of its own). Every complete
// request gets the same 200 answer; the connection is closed afterwards.
class TlsTestServer : public QTcpServer {
public:
    TlsTestServer(const QSslCertificate& certificate, const QSslKey& key, const QByteArray& body)
        : _certificate(certificate), _key(key), _body(body)
    {
    }

    bool listenLocal() { return listen(QHostAddress::LocalHost); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }

    int connections() const { return _connections; }
    int encrypted() const { return _encrypted; }
    int answered() const { return _answered; }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        ++_connections;
        socket->setLocalCertificate(_certificate);
        socket->setPrivateKey(_key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(socket, &QSslSocket::encrypted, this, [this] { ++_encrypted; });
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] { onReadyRead(socket); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    void onReadyRead(QSslSocket* socket)
    {
        QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        socket->setProperty("buffer", buffer);
        const int head_end = buffer.indexOf("\r\n\r\n");
        if (head_end < 0)
            return;
        int length = 0;
        for (const QByteArray& line : buffer.left(head_end).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toInt();
        }
        if (buffer.size() < head_end + 4 + length)
            return;
        ++_answered;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(_body.size()) + "\r\n\r\n" + _body);
        socket->disconnectFromHost();
    }

    QSslCertificate _certificate;
    QSslKey _key;
    QByteArray _body;
    int _connections = 0;
    int _encrypted = 0;
    int _answered = 0;
};
