#pragma once

#include "core/common/ITaggable.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QSaveFile>
#include <QString>

class QIODevice;
class QNetworkAccessManager;

namespace ZData {
namespace SM {

// Downloads one URL with a GET into a file or a device. The body is written
// in one piece once the reply has finished and, when a digest was given,
// matched it: a file output is either empty or the complete, verified
// download. One fetcher serves one download; callers release it with
// deleteLater from their finished and failed handlers.
class NetworkFileFetcher : public QObject, public ZCore::ITaggable {
    Q_OBJECT

public:
    NetworkFileFetcher();
    ~NetworkFileFetcher() override;

    QString tag() const override;

    // Attach a reply watchdog (silence of the server reply time-out aborts
    // the download); call before the fetch.
    void setUseTimeout(bool use_timeout);

    void fetch(const QString& url, QIODevice* output_device);
    void fetchToFile(const QString& url, const QString& file_path);
    // expected_hash: lower-case hexadecimal SHA-256 of the whole body.
    void fetchToFileChecked(const QString& url, const QByteArray& expected_hash, const QString& file_path);

signals:
    void signalFailed();
    void signalProgress(double percent);
    void signalFinished();

public slots:
    void slotProcessReplyError(QNetworkReply::NetworkError error);
    void slotProcessReplyDownloadProgress(qint64 received, qint64 total);
    void slotDownloadFinished();

private:
    QNetworkAccessManager* _net_manager = nullptr;
    QNetworkReply* _current_reply = nullptr;
    QIODevice* _output_device = nullptr;
    // The file output: written beside the target and renamed over it once complete.
    QSaveFile _file;
    QByteArray _expected_hash;
    bool _use_timeout = false;
};

} // namespace SM
} // namespace ZData
