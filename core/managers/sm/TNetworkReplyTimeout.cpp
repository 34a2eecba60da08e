/*
 * One repeating timer measures how long a running reply stays silent: incoming data and upload
 * progress restart it, and expiry makes slotTimeout close or abort the parent reply. An error, a
 * finish or that expiry stops the timer and schedules the watchdog's deletion.
 */
#include "TNetworkReplyTimeout.h"

namespace ZData {
namespace SM {

TNetworkReplyTimeout::TNetworkReplyTimeout(QNetworkReply* reply, int interval_ms, int action)
    : QObject(reply), _action(action)
{
    if (!reply || !reply->isRunning())
        return;
    connect(&_timer, &QTimer::timeout, this, &TNetworkReplyTimeout::slotTimeout);
    connect(reply, &QNetworkReply::readyRead, this, &TNetworkReplyTimeout::slotReplyReadyRead);
    // An upload in progress is no silence either.
    connect(reply, &QNetworkReply::uploadProgress, this, &TNetworkReplyTimeout::slotReplyReadyRead);
    connect(reply, &QNetworkReply::errorOccurred, this, &TNetworkReplyTimeout::slotReplyFinished);
    connect(reply, &QNetworkReply::finished, this, &TNetworkReplyTimeout::slotReplyFinished);
    _timer.setInterval(interval_ms);
    _timer.start();
}

TNetworkReplyTimeout::~TNetworkReplyTimeout()
{
    if (_timer.isActive())
        _timer.stop();
}

QString TNetworkReplyTimeout::tag() const
{
    static const QString the_tag = QStringLiteral("TNetworkReplyTimeout");
    return the_tag;
}

// The interval measures silence, not the whole transfer (in either direction).
void TNetworkReplyTimeout::slotReplyReadyRead()
{
    // Starting a running timer begins the interval anew: with 30000 ms, data at 20000 moves the
    // expiry to 50000.
    _timer.start();
}

void TNetworkReplyTimeout::slotReplyFinished()
{
    if (_timer.isActive())
        _timer.stop();
    deleteLater();
}

void TNetworkReplyTimeout::slotTimeout()
{
    auto* reply = qobject_cast<QNetworkReply*>(parent());
    if (!reply || !reply->isRunning())
        return;
    // Values other than ACTION_CLOSE abort. Aborting can run slotReplyFinished within this call;
    // deleteLater defers deletion, so the lines below still have a live object and may repeat it.
    if (_action == ACTION_CLOSE)
        reply->close();
    else
        reply->abort();
    _timer.stop();
    deleteLater();
}

} // namespace SM
} // namespace ZData
