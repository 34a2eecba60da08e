#pragma once

#include "core/common/ITaggable.h"

#include <QNetworkReply>
#include <QObject>
#include <QTimer>

namespace ZData {
namespace SM {

// Watchdog of one running network reply: when the reply neither receives
// nor sends data for the interval, it is aborted (or closed). The watchdog is a child of
// the reply and dies with it; it owns nothing.
class TNetworkReplyTimeout : public QObject, public ZCore::ITaggable {
    Q_OBJECT

public:
    static constexpr int ACTION_ABORT = 0; // the reply fails with OperationCanceledError
    static constexpr int ACTION_CLOSE = 1;

    // A reply that is null or no longer running gets an idle watchdog.
    TNetworkReplyTimeout(QNetworkReply* reply, int interval_ms, int action);
    ~TNetworkReplyTimeout() override;

    QString tag() const override;

public slots:
    void slotTimeout();
    void slotReplyReadyRead();
    void slotReplyFinished();

private:
    QTimer _timer;
    int _action = ACTION_ABORT;
};

} // namespace SM
} // namespace ZData
