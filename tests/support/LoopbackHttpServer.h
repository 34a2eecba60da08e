#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QThread>
#include <functional>

namespace TestSupport {

// A small HTTP/1.1 server on 127.0.0.1 for tests, running in a thread of its
// own: the code under test may block its thread while it connects, writes
// or closes, and the server must still accept and answer meanwhile.
//
// Each complete request (head, then a Content-Length body) is recorded and
// handed to the handler, on the server thread; the handler's Response is
// written back piece by piece, so tests can frame replies as they like
// (Content-Length, chunked, closed by the server, or any raw bytes).
//
// Besides answering, the server can stall (read and never answer), refuse
// (stop listening, so connects fail, while the port stays held so that no
// other program takes it) or send garbage and hang up.
//
// Everything here may be called from the test's thread; recorded data is
// copied out under a lock.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    using HeaderList = QList<QPair<QByteArray, QByteArray>>;

    struct Request {
        int connection = 0;   // 1-based number of the accepted connection
        QByteArray method;
        QByteArray target;    // as on the request line: path and query
        QByteArray path;      // target before '?'
        QByteArray query;     // target after '?', as sent
        QByteArray version;   // "HTTP/1.1"
        HeaderList headers;   // in order, names and values as sent (trimmed)
        QByteArray body;
        QByteArray raw;       // the request's bytes exactly as received

        // First header of that name (case-insensitive); empty when absent.
        QByteArray header(const QByteArray& name) const;
        // Query item, percent-decoded ('+' kept); empty when absent.
        QByteArray queryItem(const QByteArray& key) const;
    };

    // What goes back on the wire: the pieces are written one by one with a
    // pause between them, so that the peer reads them separately.
    struct Response {
        QList<QByteArray> pieces;
        int pauseMs = 0;     // between two pieces (0: next event-loop turn)
        bool close = false;  // hang up after the last piece
        bool stall = false;  // write nothing and keep the connection open
        bool hold = false;   // written only by releaseHeldResponses()

        QByteArray bytes() const;
        // Cuts the bytes anew at the given offsets, or into pieces of n bytes.
        Response& splitAt(const QList<int>& offsets);
        Response& splitEvery(int n);

        // Status line and headers; the body follows as the name says.
        static Response withLength(int status, const QByteArray& content_type, const QByteArray& body,
                                   const HeaderList& extra = {});
        // Body in chunks of the given sizes (the rest in one more chunk),
        // then the zero-size chunk; every chunk also forms its own piece.
        static Response chunked(int status, const QByteArray& content_type, const QByteArray& body,
                                const QList<int>& chunk_sizes = {}, const HeaderList& extra = {});
        // No length, no chunks: the body ends when the server hangs up.
        static Response closeDelimited(int status, const QByteArray& content_type, const QByteArray& body,
                                       const HeaderList& extra = {});
        static Response raw(const QByteArray& bytes, bool close = false);
        static Response stalled();
    };

    using Handler = std::function<Response(const Request&)>;

    enum class Behaviour {
        Answer,  // the handler answers
        Stall,   // requests are read and recorded, never answered
        Refuse,  // not listening: connects are refused
        Gone,    // as a server process that ended: not listening, and every connection closed
        Garbage, // garbage() is written after each request, then the server hangs up
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    // Listens on 127.0.0.1 (port 0: any free port). False when it cannot.
    // A backlog of 0 makes a slow server: while it does not accept, one
    // waiting connection fills the queue, and the system drops the next
    // connect's SYN, so that connect lasts until the SYN is sent again
    // (one second later on Linux).
    bool listen(quint16 port = 0, int backlog = -1);
    // While not accepting, connections wait in the system's queue. Pausing
    // has taken effect on return; resuming does not wait for the server
    // thread, so the caller's event loop is not held up.
    void setAccepting(bool accepting);
    quint16 port() const;
    // "127.0.0.1:<port>"
    QString address() const;

    // Runs on the server thread. The default answers 200 with an empty body.
    void setHandler(Handler handler);
    void setBehaviour(Behaviour behaviour);
    Behaviour behaviour() const;
    void setGarbage(const QByteArray& bytes);
    QByteArray garbage() const;

    // Records.
    QList<Request> requests() const;
    int requestCount() const;
    // Every byte received, on every connection, in arrival order.
    QByteArray received() const;
    int connectionCount() const;
    void clearRecords();

    // Writes the responses held back so far (the first max of them, in the
    // order they were held; -1: all), to the connections still open;
    // returns how many were written.
    int releaseHeldResponses(int max = -1);

    // Runs fn on the server thread and waits for it (objects that the
    // handler uses should be created and destroyed there).
    void runOnServerThread(const std::function<void()>& fn);
    bool isServerThread() const;

private:
    class Worker;
    friend class Worker;

    Handler handler() const;

    QThread _thread;
    Worker* _worker = nullptr;

    mutable QMutex _mutex;
    Handler _handler;
    Behaviour _behaviour = Behaviour::Answer;
    QByteArray _garbage;
    QList<Request> _requests;
    QByteArray _received;
    int _connections = 0;
    quint16 _port = 0;
};

} // namespace TestSupport

// For _data tables of responses.
Q_DECLARE_METATYPE(TestSupport::LoopbackHttpServer::Response)
