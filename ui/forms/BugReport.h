#pragma once

#include "core/common/ITaggable.h"

#include <QDialog>
#include <QFile>
#include <QNetworkReply>
#include <QString>

class QBuffer;

namespace Ui {
class BugReportUI;
}

// The dialog that sends a bug report: the sender line and a summary, the
// newest logs, the settings profiles and an info file, zipped in memory and
// posted as a multipart form to the update server. It closes and deletes
// itself once the server answered; when sending failed (the server silent
// for the reply time-out included) it says so and can be used again.
class BugReport : public QDialog, public ZCore::ITaggable {
    Q_OBJECT

public:
    // Log bytes sent at most, newest first, so that the upload stays within
    // what the server accepts.
    static constexpr qint64 MAX_LOG_BYTES = 8 * 1024 * 1024;
    // The archive's entry that names the files left out of the report.
    static constexpr const char* LEFT_OUT_ENTRY = "files_left_out.txt";

    explicit BugReport(QWidget* parent = nullptr);
    ~BugReport() override;

    QString tag() const override;

public slots:
    void slotSenderInfoChanged(const QString& new_text);
    void slotSend();
    void slotCompressorFinished(QBuffer* archive);
    void slotCompressorError(short error_code, const QString& archive_path);
    void slotRequestSent();
    void slotRequestError(QNetworkReply::NetworkError error);
    void slotCancel();

private:
    void loadConnections();
    // False, with the reason in error_text, when the file could not be made.
    bool writeInfoFile(QString& error_text);
    QString senderText() const;
    void restoreLocale();
    // Ends the compressing state: the locale and the logger's file output
    // come back.
    void endCompressing();
    void reportSendingFailed(const QString& reason);

    const QString _info_file_name = QStringLiteral("info");
    const QString _info_file_ext = QStringLiteral("txt");
    const QString _archive_name = QStringLiteral("bugreport");
    const QString _archive_ext = QStringLiteral("zip");
    QString _saved_locale;
    bool _compressing = false;
    QFile _info_file;
    Ui::BugReportUI* _ui = nullptr;
};
