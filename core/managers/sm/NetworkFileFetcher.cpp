/*
 * Downloads one URL into a file or another output device, with an optional size limit check, hash
 * check and time-out. fetch() opens the output and starts the request; arriving data then passes
 * through takeAvailable, which counts, hashes and writes it. Success is reported only after the
 * last bytes, the hash and the flush have passed, while failures go through fail(), which empties
 * the output. _ended marks the end of a download, so that signals arriving later change nothing.
 */
#include "NetworkFileFetcher.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/HashCheck.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/sm/TNetworkReplyTimeout.h"

#include <QBuffer>
#include <QDebug>
#include <QFileDevice>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace ZData {
namespace SM {

NetworkFileFetcher::NetworkFileFetcher(QObject* parent)
    : QObject(parent)
    , _net_manager(new QNetworkAccessManager(this))
{
}

NetworkFileFetcher::~NetworkFileFetcher()
{
    // Deleted by hand because the QObject base would delete this child only after the member _file
    // had been destroyed.
    delete _net_manager; // its replies write into _file
    _file.close();
}

QString NetworkFileFetcher::tag() const
{
    static const QString the_tag = QStringLiteral("NetworkFileFetcher");
    return the_tag;
}

void NetworkFileFetcher::setUseTimeout(bool use_timeout)
{
    _use_timeout = use_timeout;
}

void NetworkFileFetcher::setMaxSize(qint64 max_bytes)
{
    _max_size = max_bytes;
}

// The hash is stored before the start because takeAvailable feeds the digest only when an expected
// value is set. It is compared with the digest in hex form.
void NetworkFileFetcher::fetchToFileChecked(const QString& url, const QByteArray& expected_hash,
                                            const QString& file_path)
{
    _expected_hash = expected_hash;
    fetchToFile(url, file_path);
}

void NetworkFileFetcher::fetchToFile(const QString& url, const QString& file_path)
{
    if (file_path.isEmpty()) {
        qWarning().noquote() << tag() << ">> given file path is empty";
        failBeforeStart();
        return;
    }
    _file.setFileName(file_path);
    // Tries the path out, so that an unusable one is reported before any request is made; it also
    // creates or empties the file. It is closed again because fetch() opens the device itself.
    if (!_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning().noquote() << tag() << ">> failed to use given path as an output file: " + file_path;
        failBeforeStart();
        return;
    }
    _file.close();
    fetch(url, &_file);
}

void NetworkFileFetcher::fetch(const QString& url, QIODevice* output_device)
{
    // A second call during a download is refused and leaves the running one untouched.
    if (_current_reply) {
        Z_ASSERT(false);
        return;
    }
    if (!Z_ASSERT_PTR(output_device))
        return;
    _output_device = output_device;
    if (!_output_device->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning().noquote() << tag() << ">> failed to open output device: " + _output_device->errorString();
        failBeforeStart();
        return;
    }
    if (!Z_ASSERT_PTR(_net_manager))
        return;
    // No redirect policy: a redirect answer finishes like any other reply.
    _current_reply = _net_manager->get(QNetworkRequest(QUrl(url)));
    // The time-out object aborts the reply, which then arrives here as an ordinary reply error and
    // ends in fail().
    if (_use_timeout)
        new TNetworkReplyTimeout(_current_reply, TLinkTiming::scaled(TLinkTiming::SERVER_REPLY_TIMEOUT_MS),
                                 TNetworkReplyTimeout::ACTION_ABORT);
    connect(_current_reply, &QNetworkReply::errorOccurred, this, &NetworkFileFetcher::slotProcessReplyError);
    connect(_current_reply, &QNetworkReply::downloadProgress, this,
            &NetworkFileFetcher::slotProcessReplyDownloadProgress);
    connect(_current_reply, &QNetworkReply::metaDataChanged, this, &NetworkFileFetcher::slotReplyDataArrived);
    // Headers and body share one slot, so the announced length is tested as soon as it is known
    // and again with each piece of data.
    connect(_current_reply, &QNetworkReply::readyRead, this, &NetworkFileFetcher::slotReplyDataArrived);
    connect(_current_reply, &QNetworkReply::finished, this, &NetworkFileFetcher::slotDownloadFinished);
}

// Unlike fail(), this emits no signal: the caller who aborts gets neither signalFinished nor
// signalFailed.
void NetworkFileFetcher::abort()
{
    if (!_current_reply || _ended)
        return;
    _ended = true;
    qWarning().noquote() << tag() << ">> download aborted";
    endReply();
    discardOutput();
}

void NetworkFileFetcher::slotProcessReplyDownloadProgress(qint64 received, qint64 total)
{
    // For example, 50 of 200 bytes received is reported as 25.0.
    if (_ended)
        return;
    // Without a known, non-zero total there is no share to report.
    if (total > 0)
        emit signalProgress(double(received) / double(total) * 100.0);
}

void NetworkFileFetcher::slotReplyDataArrived()
{
    if (_ended || !_current_reply)
        return;
    // The announced length is refused before its body arrives.
    const qint64 announced = _current_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // A reply without a length header reads as 0 here and passes; the running count in
    // takeAvailable still limits it.
    if (announced > _max_size) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> refused a body of %1 bytes, more than %2").arg(announced).arg(_max_size);
        fail();
        return;
    }
    if (!takeAvailable())
        fail();
}

// Returns false when the download has to fail, and leaves calling fail() to the caller. Having
// nothing to read counts as success.
bool NetworkFileFetcher::takeAvailable()
{
    const QByteArray data = _current_reply->readAll();
    if (data.isEmpty())
        return true;
    _received += data.size();
    // Checked before writing, so the output never grows past the limit. With a limit of 100,
    // pieces of 60 and 40 bytes are accepted, while 60 and 41 fail on the second piece.
    if (_received > _max_size) {
        qWarning().noquote() << tag() << QStringLiteral(">> refused a body of more than %1 bytes").arg(_max_size);
        return false;
    }
    if (!_output_device || !_output_device->isOpen()) {
        Z_ASSERT(false);
        return false;
    }
    if (!_expected_hash.isEmpty())
        _hash.addData(data);
    // A short write counts as a failure too, since the rest of the piece would be missing from the
    // output.
    if (_output_device->write(data) != data.size()) {
        qWarning().noquote() << tag() << ">> failed to write downloaded data: " + _output_device->errorString();
        return false;
    }
    return true;
}

void NetworkFileFetcher::slotDownloadFinished()
{
    if (!Z_ASSERT_PTR(_current_reply))
        return;
    if (_ended || _current_reply->error() != QNetworkReply::NoError)
        return; // the error path has run already
    if (!_output_device || !_output_device->isOpen()) {
        Z_ASSERT(false);
        return;
    }
    // Fetches what may still be unread, so that the hash below covers the whole body.
    if (!takeAvailable()) {
        fail();
        return;
    }
    if (!_expected_hash.isEmpty()
        && !ZCore::UtilityModules::Generics::checkDigest(_hash.result().toHex(), _expected_hash)) {
        qWarning().noquote() << tag() << ">> failed to correctly download file.";
        fail();
        return;
    }
    // File writes are buffered, so a full disk may show only at the flush; devices that are not
    // files skip this step.
    auto* file = qobject_cast<QFileDevice*>(_output_device);
    if (file && !file->flush()) {
        qWarning().noquote() << tag() << ">> failed to write downloaded data: " + file->errorString();
        fail();
        return;
    }
    // The output is closed before the signal goes out, so a receiver can open the result at once.
    _ended = true;
    _output_device->close();
    endReply();
    emit signalFinished();
}

void NetworkFileFetcher::slotProcessReplyError(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError) {
        Z_ASSERT(false);
        return;
    }
    if (_ended)
        return;
    if (_current_reply)
        qWarning().noquote() << tag() << ">> error text: " + _current_reply->errorString();
    else
        qWarning().noquote() << tag() << ">> reply is empty, but qt_error_string says: " + qt_error_string(error);
    fail();
}

// _ended is set first, and the signal comes last, when the reply is detached and the output is
// already emptied.
void NetworkFileFetcher::fail()
{
    _ended = true;
    endReply();
    discardOutput();
    emit signalFailed();
}

// Nothing of a failed download is left behind.
void NetworkFileFetcher::discardOutput()
{
    if (!_output_device || !_output_device->isOpen())
        return;
    // A file is emptied by name after closing and stays behind with zero length; a QBuffer is
    // cleared in memory. Other devices are only closed and keep what was written.
    auto* file = qobject_cast<QFileDevice*>(_output_device);
    if (auto* buffer = qobject_cast<QBuffer*>(_output_device))
        buffer->buffer().clear();
    // Closed first: on a full disk the close still writes what the buffer
    // held, so the file is emptied only afterwards.
    _output_device->close();
    if (file && !file->fileName().isEmpty() && !QFile::resize(file->fileName(), 0))
        qWarning().noquote() << tag() << ">> failed to empty the output file: " + file->fileName();
}

// A download that cannot start still ends for whoever waits on it, after
// the caller's own set-up has returned.
void NetworkFileFetcher::failBeforeStart()
{
    // Queued, so the signal is emitted from the event loop, and a caller that connects after
    // calling fetch() still receives it.
    QMetaObject::invokeMethod(this, &NetworkFileFetcher::signalFailed, Qt::QueuedConnection);
}

void NetworkFileFetcher::endReply()
{
    if (!_current_reply)
        return;
    // Disconnected before the abort, because abort() emits the reply's error and finished signals,
    // which would lead back into these slots.
    disconnect(_current_reply, nullptr, this, nullptr);
    if (_current_reply->isRunning())
        _current_reply->abort();
    // Deleted later, as this often runs inside a signal of the reply itself.
    _current_reply->deleteLater();
}

} // namespace SM
} // namespace ZData
