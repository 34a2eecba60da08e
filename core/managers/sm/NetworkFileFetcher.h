#pragma once

#include "core/common/ITaggable.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QNetworkReply>
#include <QObject>
#include <QString>

class QIODevice;
class QNetworkAccessManager;

namespace ZData {
namespace SM {

// Downloads one URL with a GET into a file or a device. The body goes to
// the output as it arrives, so only what the network layer buffers is held
// in memory; it is bounded (setMaxSize) and, when a digest was given, must
// match it. A download that fails, is refused or aborted leaves a file
// output empty: it is either empty or the complete, verified download. One
// fetcher serves one download; callers release it with deleteLater from
// their finished and failed handlers.
class NetworkFileFetcher : public QObject, public ZCore::ITaggable {
    Q_OBJECT

public:
    // Bound of a body when none was set: more than any document this
    // application reads whole.
    static constexpr qint64 DEFAULT_MAX_SIZE = 4 * 1024 * 1024;

    explicit NetworkFileFetcher(QObject* parent = nullptr);
    ~NetworkFileFetcher() override;

    QString tag() const override;

    // Attach a reply watchdog (silence of the server reply time-out aborts
    // the download); call before the fetch.
    void setUseTimeout(bool use_timeout);
    // A body announced or received beyond max_bytes fails the download;
    // call before the fetch.
    void setMaxSize(qint64 max_bytes);

    void fetch(const QString& url, QIODevice* output_device);
    void fetchToFile(const QString& url, const QString& file_path);
    // expected_hash: lower-case hexadecimal SHA-256 of the whole body.
    void fetchToFileChecked(const QString& url, const QByteArray& expected_hash, const QString& file_path);
    // Ends a running download without a signal; the output is emptied and
    // closed.
    void abort();

signals:
    void signalFailed();
    // Only while the total is known and not zero.
    void signalProgress(double percent);
    void signalFinished();

public slots:
    void slotProcessReplyError(QNetworkReply::NetworkError error);
    void slotProcessReplyDownloadProgress(qint64 received, qint64 total);
    void slotReplyDataArrived();
    void slotDownloadFinished();

private:
    // Writes what the reply holds; false (the download failed) when the
    // output refused it or the body went beyond the bound.
    bool takeAvailable();
    void fail();
    void discardOutput();
    void failBeforeStart();
    void endReply();

    QNetworkAccessManager* _net_manager = nullptr;
    QNetworkReply* _current_reply = nullptr;
    QIODevice* _output_device = nullptr;
    QFile _file;
    QByteArray _expected_hash;
    QCryptographicHash _hash{QCryptographicHash::Sha256};
    qint64 _max_size = DEFAULT_MAX_SIZE;
    qint64 _received = 0;
    bool _use_timeout = false;
    bool _ended = false;
};

} // namespace SM
} // namespace ZData
