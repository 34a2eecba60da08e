/*
 * Serves HTTP/1.1 on the loopback address from a thread of its own. The public object keeps the
 * settings and the records under one mutex, while the Worker owns the sockets and is reached by
 * calls passed to its thread. Arriving bytes are gathered per connection, cut into requests and
 * recorded, and the behaviour set at that moment decides whether the handler is asked. A response
 * goes out piece by piece, and the next request on its connection is taken up only after the last
 * piece.
 */
#include "LoopbackHttpServer.h"

#include <QHash>
#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// A peer that sends a head this long without ending it is cut off.
constexpr int MAX_HEAD_BYTES = 64 * 1024;
// Largest Content-Length accepted; a connection that announces more is aborted before its body is
// collected.
constexpr int MAX_BODY_BYTES = 16 * 1024 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Clients go by the number, so any other status gets a filler phrase: 418 is sent as "418
    // Status".
    default: return "Status";
    }
}

// Leaves out the blank line that ends the head, because each caller still adds the header that
// frames its body.
QByteArray head(int status, const QByteArray& content_type, const LoopbackHttpServer::HeaderList& headers)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!content_type.isEmpty())
        out += "Content-Type: " + content_type + "\r\n";
    for (const auto& h : headers)
        out += h.first + ": " + h.second + "\r\n";
    return out;
}

} // namespace

// ---------------------------------------------------------------------------

QByteArray LoopbackHttpServer::Request::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

QByteArray LoopbackHttpServer::Request::queryItem(const QByteArray& key) const
{
    const QList<QByteArray> items = query.split('&');
    for (const QByteArray& item : items) {
        const int eq = item.indexOf('=');
        // An item without '=' never matches: in "a&b=x%20y" the key "b" gives "x y" and "a" gives
        // an empty result.
        if (eq < 0)
            continue;
        if (QByteArray::fromPercentEncoding(item.left(eq)) == key)
            return QByteArray::fromPercentEncoding(item.mid(eq + 1));
    }
    return QByteArray();
}

QByteArray LoopbackHttpServer::Response::bytes() const
{
    QByteArray out;
    for (const QByteArray& p : pieces)
        out += p;
    return out;
}

// Joins the pieces and cuts them afresh, so earlier cuts are lost. Offsets count from the start of
// the whole response, head included, and must ascend: 10 bytes cut at {3, 3, 7, 12} give pieces of
// 3, 4 and 3 bytes, as the second 3 and the 12 are skipped.
LoopbackHttpServer::Response& LoopbackHttpServer::Response::splitAt(const QList<int>& offsets)
{
    const QByteArray all = bytes();
    pieces.clear();
    int from = 0;
    for (int at : offsets) {
        if (at <= from || at >= all.size())
            continue;
        pieces.append(all.mid(from, at - from));
        from = at;
    }
    pieces.append(all.mid(from));
    return *this;
}

LoopbackHttpServer::Response& LoopbackHttpServer::Response::splitEvery(int n)
{
    const QByteArray all = bytes();
    pieces.clear();
    // The loop below needs a positive step, so 0 or less means one piece with everything; 10 bytes
    // with n = 4 give 4, 4 and 2.
    if (n <= 0)
        n = all.size();
    for (int i = 0; i < all.size(); i += n)
        pieces.append(all.mid(i, n));
    // An empty response still gets one piece, as it does in splitAt().
    if (pieces.isEmpty())
        pieces.append(QByteArray());
    return *this;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::withLength(int status, const QByteArray& content_type,
                                                                      const QByteArray& body,
                                                                      const HeaderList& extra)
{
    Response r;
    r.pieces.append(head(status, content_type, extra) + "Content-Length: " + QByteArray::number(body.size())
                    + "\r\n\r\n" + body);
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::chunked(int status, const QByteArray& content_type,
                                                                   const QByteArray& body,
                                                                   const QList<int>& chunk_sizes,
                                                                   const HeaderList& extra)
{
    Response r;
    r.pieces.append(head(status, content_type, extra) + "Transfer-Encoding: chunked\r\n\r\n");
    int from = 0;
    // The chunk size goes out in hexadecimal, as the chunked coding requires: 16 bytes are
    // announced as "10".
    auto addChunk = [&r, &body, &from](int size) {
        r.pieces.append(QByteArray::number(size, 16) + "\r\n" + body.mid(from, size) + "\r\n");
        from += size;
    };
    for (int size : chunk_sizes) {
        // A size is cut to what is left of the body: 10 bytes with sizes {4, 8} make chunks of 4
        // and 6. Sizes of 0 or less are skipped, since a zero-size chunk would end the body early.
        size = qMin(size, body.size() - from);
        if (size > 0)
            addChunk(size);
    }
    if (from < body.size())
        addChunk(body.size() - from);
    r.pieces.append("0\r\n\r\n");
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::closeDelimited(int status,
                                                                          const QByteArray& content_type,
                                                                          const QByteArray& body,
                                                                          const HeaderList& extra)
{
    Response r;
    r.pieces.append(head(status, content_type, extra) + "Connection: close\r\n\r\n" + body);
    // The hang-up is what marks the end of the body here, so this flag must stay set.
    r.close = true;
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::raw(const QByteArray& bytes, bool close)
{
    Response r;
    r.pieces.append(bytes);
    r.close = close;
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::stalled()
{
    Response r;
    r.stall = true;
    return r;
}

// ---------------------------------------------------------------------------

// Lives on the server thread; owns the listening socket and the connections.
class LoopbackHttpServer::Worker : public QObject {
public:
    explicit Worker(LoopbackHttpServer* owner)
        : _owner(owner)
    {
    }

    bool listen(quint16 port, int backlog)
    {
        // Created on the first call, which runs on the server thread, and not in the constructor,
        // which runs on the creator's thread.
        if (!_server) {
            _server = new QTcpServer(this);
            connect(_server, &QTcpServer::newConnection, this, &Worker::onNewConnection);
        }
        // Already listening counts as success, and port and backlog are then ignored;
        // setBehaviour() relies on this when it is called on a running server.
        if (_server->isListening())
            return true;
        // Made by hand: QTcpServer always asks for a long queue, and the
        // port is shared with the socket that holds it while nobody listens
        // (SO_REUSEPORT, this user only).
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        // The options must be set before bind. SO_REUSEADDR lets the port be taken again while old
        // connections on it are still in TIME_WAIT.
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
        const sockaddr_in address = loopback(port);
        // Once setSocketDescriptor() succeeds, the QTcpServer owns the descriptor; if any step
        // before that fails, it is closed here.
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0
            || ::listen(fd, backlog < 0 ? DEFAULT_BACKLOG : backlog) < 0 || !_server->setSocketDescriptor(fd)) {
            ::close(fd);
            return false;
        }
        // Let go only now that the new socket is bound and listening, so the port is never left
        // without a socket between the two.
        releasePort();
        return true;
    }

    void setAccepting(bool accepting)
    {
        if (!_server)
            return;
        if (accepting)
            _server->resumeAccepting();
        else
            _server->pauseAccepting();
    }

    quint16 serverPort() const { return _server ? _server->serverPort() : 0; }

    // Connects are refused from here on. The port stays bound, not
    // listening, so that no other program can take it meanwhile and answer
    // in the server's place; listen() takes it back.
    void stopListening()
    {
        if (!_server || !_server->isListening())
            return;
        // Comes before close(): the port number is lost on closing, and the holder has to be bound
        // while the listening socket still keeps the port.
        holdPort(_server->serverPort());
        _server->close();
    }

    // Each open connection ends as the peer's exit would end it.
    void closeConnections()
    {
        // Walks a copy of the keys, because a socket that disconnects at once removes itself from
        // _connections.
        const QList<QTcpSocket*> sockets = _connections.keys();
        for (QTcpSocket* s : sockets)
            s->disconnectFromHost();
    }

    void shutdown()
    {
        const QList<QTcpSocket*> sockets = _connections.keys();
        _connections.clear();
        for (QTcpSocket* s : sockets) {
            // abort() emits disconnected, whose slot would touch the map and schedule a second
            // deletion of a socket that is deleted right here.
            s->disconnect(this);
            s->abort();
            delete s;
        }
        delete _server;
        _server = nullptr;
        releasePort();
    }

private:
    static constexpr int DEFAULT_BACKLOG = 50; // QTcpServer's

    static sockaddr_in loopback(quint16 port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // Bound beside the listening socket, which may go then: without
    // SO_REUSEADDR no other socket can bind the port, nor does the system
    // hand it out to a bind to port 0.
    void holdPort(quint16 port)
    {
        if (_holder >= 0)
            return;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
        const sockaddr_in address = loopback(port);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
            // Only a warning, since connects are refused without the holder too; the port is then
            // merely free for others to take.
            qWarning("LoopbackHttpServer: port %u not held while refusing", unsigned(port));
            ::close(fd);
            return;
        }
        _holder = fd;
    }

    void releasePort()
    {
        if (_holder < 0)
            return;
        ::close(_holder);
        _holder = -1;
    }

    // What the server knows of one open socket. Both flags keep processBuffer() from taking a
    // request, but busy is cleared after the last piece, whereas stalled stays for the rest of the
    // connection.
    struct Connection {
        int number = 0;
        // Bytes not yet taken as a request: part of one, or several sent in a row.
        QByteArray buffer;
        bool busy = false;    // a response is being written
        bool stalled = false; // never answers again
    };

    void onNewConnection()
    {
        // Drains the whole queue, so that no waiting connection depends on a further signal.
        while (QTcpSocket* s = _server->nextPendingConnection()) {
            Connection c;
            {
                QMutexLocker lock(&_owner->_mutex);
                c.number = ++_owner->_connections;
            }
            _connections.insert(s, c);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                _connections.remove(s);
                // Deleted later, because the socket is still emitting its signal here.
                s->deleteLater();
            });
        }
    }

    void onReadyRead(QTcpSocket* s)
    {
        auto it = _connections.find(s);
        if (it == _connections.end())
            return;
        const QByteArray bytes = s->readAll();
        {
            QMutexLocker lock(&_owner->_mutex);
            // Recorded before any parsing, so the bytes of unfinished, rejected or stalled
            // requests are included.
            _owner->_received += bytes;
        }
        it->buffer += bytes;
        processBuffer(s);
    }

    // Takes complete requests off the connection's buffer, one at a time.
    void processBuffer(QTcpSocket* s)
    {
        auto it = _connections.find(s);
        // Requests that arrive during a response stay in the buffer, which keeps the answers in
        // request order; writePieces() calls this again when it is done.
        if (it == _connections.end() || it->busy || it->stalled)
            return;
        QByteArray& buffer = it->buffer;
        const int head_end = buffer.indexOf("\r\n\r\n");
        if (head_end < 0) {
            // An unfinished head just waits for more bytes until it passes the limit.
            if (buffer.size() > MAX_HEAD_BYTES)
                s->abort();
            return;
        }
        Request request;
        request.connection = it->number;
        const QList<QByteArray> lines = buffer.left(head_end).split('\n');
        // The split at '\n' leaves a '\r' that trimmed() removes. value() gives an empty string
        // for a missing word, so a malformed request line yields empty fields and not an index
        // error.
        const QList<QByteArray> request_line = lines.value(0).trimmed().split(' ');
        request.method = request_line.value(0);
        request.target = request_line.value(1);
        request.version = request_line.value(2);
        // "/a?x=1" becomes path "/a" and query "x=1"; without '?' the query is empty.
        const int q = request.target.indexOf('?');
        request.path = q < 0 ? request.target : request.target.left(q);
        request.query = q < 0 ? QByteArray() : request.target.mid(q + 1);
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            // Lines without a colon, or with nothing before it, are dropped from headers but
            // remain in raw.
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        bool ok = true;
        const QByteArray length_text = request.header("Content-Length");
        // No Content-Length means no body; ok stays true in that case.
        const int length = length_text.isEmpty() ? 0 : length_text.toInt(&ok);
        if (!ok || length < 0 || length > MAX_BODY_BYTES) {
            s->abort();
            return;
        }
        // The 4 is the blank line's "\r\n\r\n": a head of 40 bytes and a length of 5 make 49. With
        // 45 bytes buffered the method returns, and the next read parses the head again from the
        // start.
        const int total = head_end + 4 + length;
        if (buffer.size() < total)
            return;
        request.body = buffer.mid(head_end + 4, length);
        request.raw = buffer.left(total);
        // Whatever follows belongs to the next request and stays for a later call.
        buffer.remove(0, total);

        Behaviour behaviour;
        QByteArray garbage;
        {
            QMutexLocker lock(&_owner->_mutex);
            // Recorded before it is answered, so a client that has its reply can already find the
            // request in the records. The behaviour is read under the same lock, so a later change
            // affects only later requests.
            _owner->_requests.append(request);
            behaviour = _owner->_behaviour;
            garbage = _owner->_garbage;
        }
        switch (behaviour) {
        case Behaviour::Stall:
        case Behaviour::Refuse: // accepted before listening stopped
        case Behaviour::Gone:   // read before the connection closed
            it->stalled = true;
            return;
        case Behaviour::Garbage:
            // Keeps further input from being parsed while the socket closes; disconnectFromHost()
            // first sends what write() has queued.
            it->stalled = true;
            s->write(garbage);
            s->disconnectFromHost();
            return;
        case Behaviour::Answer:
            break;
        }
        // Called without the mutex held, so the handler may itself use the methods that lock it,
        // such as requests().
        const Handler handler = _owner->handler();
        Response response = handler ? handler(request) : Response::withLength(200, QByteArray(), QByteArray());
        it = _connections.find(s); // the handler may run an event loop
        if (it == _connections.end())
            return;
        if (response.stall) {
            it->stalled = true;
            return;
        }
        if (request.header("Connection").compare("close", Qt::CaseInsensitive) == 0)
            response.close = true;
        // Set before the hold check, so that a held response also blocks the later requests on its
        // connection.
        it->busy = true;
        if (response.hold) {
            _held.append({QPointer<QTcpSocket>(s), response});
            return;
        }
        writePieces(s, response, 0);
    }

public:
    int releaseHeld(int max)
    {
        int written = 0;
        // The list is taken out first, because writePieces() may go on to a buffered request whose
        // response is held in turn and appended to _held during the loop.
        QList<QPair<QPointer<QTcpSocket>, Response>> held = std::exchange(_held, {});
        // With 5 held and max = 2, the last 3 go back and the first 2 are written. A response
        // whose peer has gone uses up its place in max but is not counted in the result.
        if (max >= 0 && held.size() > max) {
            _held = held.mid(max);
            held = held.mid(0, max);
        }
        for (const auto& h : held) {
            // Gone when the peer hung up meanwhile.
            if (!h.first || !_connections.contains(h.first))
                continue;
            writePieces(h.first, h.second, 0);
            ++written;
        }
        return written;
    }

private:

    // Writes one piece per call and comes back through a timer for the next. Three pieces make
    // calls with index 0, 1 and 2, and the last one closes the connection or frees it for the next
    // request.
    void writePieces(QTcpSocket* s, const Response& response, int index)
    {
        if (index < response.pieces.size()) {
            s->write(response.pieces.at(index));
            // Hands the piece to the system now; otherwise Qt could join it with the next one in
            // its write buffer.
            s->flush();
        }
        if (index + 1 < response.pieces.size()) {
            // The socket is the timer's context, so the call is dropped if the socket is deleted
            // during the pause. The response is captured by value, as the caller's copy is gone by
            // then.
            QTimer::singleShot(response.pauseMs, s, [this, s, response, index] { writePieces(s, response, index + 1); });
            return;
        }
        // busy stays set on this path, so no further request is taken while the socket closes.
        if (response.close) {
            s->disconnectFromHost();
            return;
        }
        auto it = _connections.find(s);
        if (it == _connections.end())
            return;
        // Must be cleared first, or processBuffer() would return at once and a request already
        // buffered would wait for the next read.
        it->busy = false;
        processBuffer(s);
    }

    LoopbackHttpServer* const _owner;
    QTcpServer* _server = nullptr;
    int _holder = -1; // the port held while nobody listens
    QHash<QTcpSocket*, Connection> _connections;
    QList<QPair<QPointer<QTcpSocket>, Response>> _held;
};

// ---------------------------------------------------------------------------

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent)
    , _garbage(QByteArray::fromHex("00ff13370a0d0a0d") + "not http at all\r\n")
{
    _thread.setObjectName(QStringLiteral("LoopbackHttpServer"));
    // Has no parent, because QObject does not move an object with a parent to another thread.
    _worker = new Worker(this);
    _worker->moveToThread(&_thread);
    // Deletes the worker on its own thread as that thread ends.
    connect(&_thread, &QThread::finished, _worker, &QObject::deleteLater);
    _thread.start();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    Worker* const worker = _worker;
    // The sockets must be closed on their own thread while its event loop still runs. Waiting for
    // the thread afterwards keeps _mutex and the records alive until nothing there can use them.
    runOnServerThread([worker] { worker->shutdown(); });
    _thread.quit();
    _thread.wait();
}

bool LoopbackHttpServer::listen(quint16 port, int backlog)
{
    bool ok = false;
    quint16 bound = 0;
    Worker* const worker = _worker;
    runOnServerThread([&] {
        ok = worker->listen(port, backlog);
        bound = worker->serverPort();
    });
    QMutexLocker lock(&_mutex);
    // Kept when listening stops, so that setBehaviour() can return to the same port; a failed call
    // leaves the earlier number.
    if (ok)
        _port = bound;
    return ok;
}

int LoopbackHttpServer::releaseHeldResponses(int max)
{
    int written = 0;
    Worker* const worker = _worker;
    runOnServerThread([worker, &written, max] { written = worker->releaseHeld(max); });
    return written;
}

void LoopbackHttpServer::setAccepting(bool accepting)
{
    Worker* const worker = _worker;
    if (accepting)
        QMetaObject::invokeMethod(worker, [worker] { worker->setAccepting(true); }, Qt::QueuedConnection);
    else
        runOnServerThread([worker] { worker->setAccepting(false); });
}

quint16 LoopbackHttpServer::port() const
{
    QMutexLocker lock(&_mutex);
    return _port;
}

QString LoopbackHttpServer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void LoopbackHttpServer::setHandler(Handler handler)
{
    QMutexLocker lock(&_mutex);
    _handler = std::move(handler);
}

// Gives out a copy, so a handler replaced during a call lives until that call ends.
LoopbackHttpServer::Handler LoopbackHttpServer::handler() const
{
    QMutexLocker lock(&_mutex);
    return _handler;
}

void LoopbackHttpServer::setBehaviour(Behaviour behaviour)
{
    quint16 port = 0;
    {
        // The lock ends before the server thread is called: its slots take the same mutex, and
        // waiting for them while holding it would deadlock.
        QMutexLocker lock(&_mutex);
        _behaviour = behaviour;
        port = _port;
    }
    Worker* const worker = _worker;
    if (behaviour == Behaviour::Refuse) {
        runOnServerThread([worker] { worker->stopListening(); });
    } else if (behaviour == Behaviour::Gone) {
        runOnServerThread([worker] {
            worker->stopListening();
            worker->closeConnections();
        });
    } else if (port != 0) {
        // Takes up listening again after Refuse or Gone, and changes nothing on a server that
        // still listens. Port 0 means that listen() has not succeeded yet, so nothing is opened.
        // The -1 selects the default backlog, whatever an earlier listen() was given.
        runOnServerThread([worker, port] { worker->listen(port, -1); });
    }
}

LoopbackHttpServer::Behaviour LoopbackHttpServer::behaviour() const
{
    QMutexLocker lock(&_mutex);
    return _behaviour;
}

void LoopbackHttpServer::setGarbage(const QByteArray& bytes)
{
    QMutexLocker lock(&_mutex);
    _garbage = bytes;
}

QByteArray LoopbackHttpServer::garbage() const
{
    QMutexLocker lock(&_mutex);
    return _garbage;
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    QMutexLocker lock(&_mutex);
    return _requests;
}

int LoopbackHttpServer::requestCount() const
{
    QMutexLocker lock(&_mutex);
    return _requests.size();
}

QByteArray LoopbackHttpServer::received() const
{
    QMutexLocker lock(&_mutex);
    return _received;
}

int LoopbackHttpServer::connectionCount() const
{
    QMutexLocker lock(&_mutex);
    return _connections;
}

void LoopbackHttpServer::clearRecords()
{
    QMutexLocker lock(&_mutex);
    _requests.clear();
    _received.clear();
    // Numbering starts again at 1 for the next connection, while those still open keep their old
    // numbers. Held responses are not touched.
    _connections = 0;
}

void LoopbackHttpServer::runOnServerThread(const std::function<void()>& fn)
{
    // A blocking call queued to the current thread would wait for itself for ever, so a handler's
    // call runs directly.
    if (isServerThread()) {
        fn();
        return;
    }
    // The caller waits until fn has returned, which is why the callers here may capture locals by
    // reference.
    QMetaObject::invokeMethod(_worker, fn, Qt::BlockingQueuedConnection);
}

bool LoopbackHttpServer::isServerThread() const
{
    return QThread::currentThread() == &_thread;
}

} // namespace TestSupport
