#pragma once

#include "core/common/IInitializable.h"
#include "core/common/TSingleton.h"
#include "core/managers/dm/transport/TCPTransport.h"
#include "core/managers/dm/transport/TTransportConfig.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

namespace ZData {
namespace DM {

// The instrument over TCP/IP, through the HTTP bridge transport. Presents
// the serial port's signals so that the device manager treats both alike;
// reports itself opened a moment after the transport did, and feeds what
// arrives to the frame receiver. Bytes that arrive while the receiver is
// not receiving are held back briefly, since an HTTP reply may come before
// the receiver has been armed for it.
class TcpLink : public QObject, public ZCore::TSingleton<TcpLink>, public ZCore::IInitializable {
    Q_OBJECT
    friend class ZCore::TSingleton<TcpLink>;

public:
    // Most bytes held back for a reception to begin.
    static constexpr int MAX_PENDING_RX = 0x80000;
    // The transport's time-out as the link opens, and for frames that await
    // no reply.
    static constexpr int LINK_TIMEOUT_MS = 20000;

    QString tag() const override;
    // Acts only the first time.
    bool init() override;

    // address: "host:port" as the user typed it. A link still open is
    // closed first.
    void open(const QString& address);
    bool isOpen() const;
    // Abandons the request still in flight (and bytes held for it) first.
    qint64 write(const QByteArray& frame);
    // The last frame written is neither answered nor given up on yet.
    bool isRequestInFlight() const;
    void close();
    // The link's configuration; a copy reopens the link at the same address.
    const Transport::TTransportConfig& transportConfig() const { return _config; }
    // The reply time-out of the request about to be sent.
    void setTimeout(int ms);

signals:
    void signalOpening();
    void signalOpened();
    void signalClosing();
    void signalClosed();
    // The open failed, or the bridge went away: refused connections close
    // the link at once, and so does a request that neither it nor its retry
    // got an answer to (after signalClosed).
    void signalLost();

public slots:
    void slotTransportDataReady();

private:
    TcpLink();
    ~TcpLink() override;

    // A post routine, run as the application object is destroyed.
    static void endNetworkAtExit();
    void finishOpen();
    void loseConnection(const QString& error);
    void deliverPending();
    void dropPending();

    Transport::TCPTransport _transport;
    Transport::TTransportConfig _config;
    bool _initialised = false;
    QByteArray _pendingRx;
    bool _deliveryScheduled = false;
    // Counts opens and closes: a loss told for one link never closes the next.
    quint64 _session = 0;
    // Stopped by close, so that a link closed meanwhile is never reported
    // opened by an older open.
    QTimer _settleTimer;
    QTimer _deliveryTimer;
};

} // namespace DM
} // namespace ZData
