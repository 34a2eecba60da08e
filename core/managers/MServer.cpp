#include "MServer.h"

#include "app/TLaunchOptions.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/EServerCommands.h"
#include "core/common/EnumPrinter.h"
#include "core/common/TServerHost.h"
#include "core/common/TVersion.h"
#include "core/common/ZAssert.h"
#include "core/managers/MDevice.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueueElem.h"
#include "core/managers/sm/TNetworkReplyTimeout.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QStringList>
#include <QTimer>

namespace ZData {

namespace {

constexpr int MAX_RETRIES = 2;          // three attempts in all
constexpr int REPLY_MARKER_SIZE = 8;    // "#Error: "; "#OK:" is looked for within these bytes
constexpr int SUCCESS_PAYLOAD_AT = 5;   // "#OK:" and one separator
constexpr int UPDATE_PREFIX_SIZE = 2;   // skipped in front of the firmware image
constexpr int LOGGED_REPLY_BYTES = 100;

QString printed(int code)
{
    return ZCore::EnumPrinter<EServerCommands>::toString(EServerCommands(code));
}

void finish(DM::CommandQueueElem* element)
{
    emit element->signalFinishedWork(true);
}

} // namespace

MServer::MServer() {}

MServer::~MServer() {}

void MServer::endNetworkAtExit()
{
    delete instance()->_network_manager;
}

QString MServer::tag() const
{
    static const QString the_tag = QStringLiteral("MServer");
    return the_tag;
}

void MServer::setLaunchOptions(const ZApp::TLaunchOptions* launch_options)
{
    _launch_options = launch_options;
}

bool MServer::init()
{
    qDebug().noquote() << tag() << ">> ZData::MServer::init..";
    _base_url = QUrl(QStringLiteral("https://%1/android/").arg(ZCore::TServerHost::host()));
    applyLaunchOptions();
    initUrls();
    if (!_network_manager) {
        _network_manager = new QNetworkAccessManager(this);
        // Ended while the application object still stands: its network
        // thread must not deliver a timer to an application being destroyed.
        qRemovePostRoutine(&MServer::endNetworkAtExit);
        qAddPostRoutine(&MServer::endNetworkAtExit);
        connect(_network_manager, &QNetworkAccessManager::sslErrors, this, &MServer::slotProcessSslErrors);
    }
    connect(MDevice::instance(), &MDevice::signalExternalPrepareProcessData, this, &MServer::slotPrepareProcessData,
            Qt::UniqueConnection);
    return true;
}

void MServer::applyLaunchOptions()
{
    const ZApp::TLaunchOptions* launch_options = _launch_options;
    if (!Z_ASSERT_PTR(launch_options))
        return;
    // Only the scheme: the host is left as the deployment named it.
    if (launch_options->force_http)
        _base_url.setScheme(QStringLiteral("http"));
}

void MServer::initUrls()
{
    _update_url = _base_url.resolved(QUrl(QStringLiteral("update.php")));
    // Bug reports carry logs and profiles: https as well, unless plain http was asked for.
    _bug_report_url = _base_url.resolved(QUrl(QStringLiteral("bugreport.php")));
}

QString MServer::bugReportUrl() const
{
    return _bug_report_url.toString();
}

int MServer::lastCommand() const
{
    return _last_command;
}

int MServer::lastRequestCommand() const
{
    return _last_request_command;
}

const QString& MServer::lastMessage() const
{
    return _last_message;
}

const QByteArray& MServer::updateFile() const
{
    return _update_file;
}

// ---------------------------------------------------------------- requests

// Each value is percent-encoded in full, so that no character of it can
// end the field or be read as a space.
void MServer::addField(QUrlQuery& query, const QString& name, const QString& value)
{
    query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
}

void MServer::requestActualVersion()
{
    qDebug().noquote() << tag() << ">> ZData::MServer::requestActualVersion..";
    TRequest request;
    request.serial = ++_last_serial;
    request.command = int(EServerCommands::GET_ACTUAL_VERSION);
    request.url = _update_url;
    addField(request.query, QStringLiteral("device_number"), MDevice::instance()->deviceInfo().id);
    post(request);
}

void MServer::requestUpdate()
{
    qDebug().noquote() << tag() << ">> ZData::MServer::requestUpdate..";
    const TDeviceInfo& info = MDevice::instance()->deviceInfo();
    TRequest request;
    request.command = int(EServerCommands::GET_UPDATE);
    request.url = _update_url;
    addField(request.query, QStringLiteral("device_number"), info.id);
    addField(request.query, QStringLiteral("device_type"), QString::number(info.type));
    addField(request.query, QStringLiteral("program_type"), QStringLiteral("1"));
    addField(request.query, QStringLiteral("memory_area"), QStringLiteral("0"));
    _latest_update_serial = request.serial = ++_last_serial;
    post(request);
}

void MServer::sendActualVersion(const ZCore::TVersion& version)
{
    qDebug().noquote() << tag() << ">> ZData::MServer::sendActualVersion..";
    TRequest request;
    request.serial = ++_last_serial;
    request.command = int(EServerCommands::SEND_ACTUAL_VERSION);
    request.url = _update_url;
    addField(request.query, QStringLiteral("device_number"), MDevice::instance()->deviceInfo().id);
    addField(request.query, QStringLiteral("device_soft_version"), version.toString());
    post(request);
}

void MServer::post(const TRequest& request)
{
    _last_message.clear();
    if (!Z_ASSERT_PTR(_network_manager))
        return;

    QNetworkRequest net_request(request.url);
    net_request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = _network_manager->post(net_request, request.query.toString(QUrl::FullyEncoded).toUtf8());
    _requests.insert(reply, request);
    // A reply that goes away unhandled must not leave its record behind
    // for a later reply at the same address.
    connect(reply, &QObject::destroyed, this, [this, reply] { _requests.remove(reply); });
    connect(reply, &QNetworkReply::finished, this, &MServer::slotProcessReply);
    connect(reply, &QNetworkReply::errorOccurred, this, &MServer::slotProcessReplyError);
    // Every arrival, not the throttled progress: a fast reply would be whole before the next report.
    connect(reply, &QNetworkReply::metaDataChanged, this, &MServer::slotReplyDataArrived);
    connect(reply, &QNetworkReply::readyRead, this, &MServer::slotReplyDataArrived);
    new SM::TNetworkReplyTimeout(reply, TLinkTiming::scaled(TLinkTiming::SERVER_REPLY_TIMEOUT_MS),
                                 SM::TNetworkReplyTimeout::ACTION_ABORT);
    emit signalSentRequest();
}

// ---------------------------------------------------------------- replies

qint64 MServer::replyBound(int request_command)
{
    if (request_command != int(EServerCommands::GET_UPDATE))
        return MAX_REPLY_SIZE;
    const qint64 base64_size = (MDevice::MAX_FIRMWARE_IMAGE_SIZE + 2) / 3 * 4;
    // Marker, separator, the two skipped characters and a line end or two.
    return base64_size + REPLY_MARKER_SIZE + UPDATE_PREFIX_SIZE + 2;
}

void MServer::warnRefused(int request_command) const
{
    qWarning().noquote() << tag()
                         << QStringLiteral(">> refused a reply of more than %1 bytes to %2")
                                .arg(QString::number(replyBound(request_command)), printed(request_command));
}

// A reply beyond its bound is ended before it is held whole: it would only
// hold the window, or exhaust memory.
void MServer::slotReplyDataArrived()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || !reply->isRunning())
        return;
    const qint64 total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    const qint64 received = reply->bytesAvailable();
    const auto it = _requests.find(reply);
    if (it == _requests.end())
        return;
    const qint64 bound = replyBound(it.value().command);
    if (received <= bound && total <= bound)
        return;
    warnRefused(it.value().command);
    it.value().oversized = true;
    reply->abort();
}

void MServer::slotProcessReply()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!Z_ASSERT_PTR(reply))
        return;
    const auto it = _requests.constFind(reply);
    const int request_command = it != _requests.constEnd() ? it.value().command : -1;
    const quint64 request_serial = it != _requests.constEnd() ? it.value().serial : 0;
    _requests.remove(reply);
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return; // handled by the error path already

    TReply handled;
    handled.command = request_command;
    handled.request_command = request_command;
    handled.request_serial = request_serial;
    // Whole before its last part could be refused: taken as a reply without content.
    if (reply->bytesAvailable() > replyBound(request_command))
        warnRefused(request_command);
    else
        handled.body = reply->readAll();
    extractReplyData(handled);
    // Handled on a later turn, with this reply's own state: another reply
    // may be extracted in between.
    QMetaObject::invokeMethod(
        this, [this, handled] { handleReply(handled); }, Qt::QueuedConnection);
}

void MServer::extractReplyData(TReply& reply) const
{
    // An empty body keeps the request's code and has no message.
    if (reply.body.isEmpty())
        return;
    const QString marker = QString::fromUtf8(reply.body.left(REPLY_MARKER_SIZE));
    reply.message = marker;
    qDebug().noquote() << tag()
                       << ">> extractReplyData: _last_command=" + printed(reply.command)
                              + ", _last_reply first 100 bytes=" + QString::fromUtf8(reply.body.left(LOGGED_REPLY_BYTES));
    if (marker.contains(QLatin1String("#OK:"), Qt::CaseInsensitive)) {
        reply.message = QString::fromUtf8(reply.body.mid(SUCCESS_PAYLOAD_AT));
        qDebug().noquote() << tag() << ">> extractReplyData: SUCCESS, _last_message length="
                                              + QString::number(reply.message.size());
        return;
    }
    bool ok = false;
    const int code = reply.body.mid(REPLY_MARKER_SIZE).trimmed().toInt(&ok, 10);
    reply.command = ok ? code : int(EServerCommands::E_UNKNOWN);
    qDebug().noquote() << tag() << ">> extractReplyData: ERROR, new _last_command=" + printed(reply.command);
    reply.message.clear();
}

bool MServer::isSupersededUpdate(int request_command, quint64 serial) const
{
    if (request_command != int(EServerCommands::GET_UPDATE) || serial == _latest_update_serial)
        return false;
    qWarning().noquote() << tag() << ">> requestUpdate: dropped the late reply to an earlier request";
    return true;
}

void MServer::handleReply(const TReply& reply)
{
    if (isSupersededUpdate(reply.request_command, reply.request_serial))
        return;
    _last_command = reply.command;
    _last_request_command = reply.request_command;
    _last_reply = reply.body;
    _last_message = reply.message;
    handleServerCommand();
    emit signalGotReply();
}

void MServer::handleServerCommand()
{
    using S = EServerCommands;
    switch (S(_last_command)) {
    case S::E_UPDATE_NOT_AVAILABLE:
        emit signalDisabledUpdate();
        qWarning().noquote() << tag() << ">> error text: " + printed(_last_command);
        return;
    case S::E_UNKNOWN:
    case S::E_SIGNATURE:
    case S::E_EMPTY_DATA:
    case S::E_UNKOWN_PROGRAM_TYPE:
    case S::E_BIN_NOT_FOUND:
    case S::E_LOST_CONNECTION:
        qWarning().noquote() << tag() << ">> error text: " + printed(_last_command);
        return;
    case S::GET_UPDATE:
        takeUpdateImage();
        return;
    case S::GET_ACTUAL_VERSION:
        if (_last_message.isEmpty())
            qWarning().noquote() << tag() << ">> requestActualVersion: failed to get actual version";
        else
            qDebug().noquote() << tag() << ">> requestActualVersion: " + _last_message;
        return;
    case S::UNDEFINED:
    case S::E_REQUEST_TIMEOUT:
    case S::SEND_ACTUAL_VERSION:
        break;
    }
    qDebug().noquote() << tag() << ">> nothing to do with reply: " + printed(_last_command);
}

void MServer::takeUpdateImage()
{
    if (_last_message.size() <= UPDATE_PREFIX_SIZE) {
        // Emptied, not kept: an image cached for another device must
        // never be taken for this device's.
        _update_file.clear();
        qWarning().noquote() << tag() << "<< requestUpdate: failed to get update files";
        return;
    }
    // Strict: text that is not Base64 (an error page, say) is no image.
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        _last_message.mid(UPDATE_PREFIX_SIZE).toLatin1().trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    _last_message.clear();
    if (!decoded) {
        _update_file.clear();
        _last_reply.clear();
        qWarning().noquote() << tag() << "<< requestUpdate: the firmware image is not valid Base64";
        return;
    }
    _last_reply = decoded.decoded;
    _update_file = _last_reply;
    qDebug().noquote() << tag() << "<< requestUpdate: got update files: " + QString::number(_update_file.size());
}

void MServer::slotProcessReplyError(QNetworkReply::NetworkError error)
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    bool known = false;
    TRequest request;
    if (reply) {
        qWarning().noquote() << tag() << ">> error text: " + reply->errorString();
        const auto it = _requests.constFind(reply);
        if (it != _requests.constEnd()) {
            known = true;
            request = it.value();
        }
        _requests.remove(reply);
        reply->deleteLater();
    } else {
        qWarning().noquote() << tag() << ">> failed to get reply, but qt_error_string says: " + qt_error_string(error);
    }
    _last_reply.clear();
    _last_message.clear();
    // Without its request there is nothing to retry and nobody to answer.
    if (!known || isSupersededUpdate(request.command, request.serial))
        return;
    // Asking again would bring the same: answered as a reply without content.
    if (request.oversized) {
        TReply handled;
        handled.command = request.command;
        handled.request_command = request.command;
        handled.request_serial = request.serial;
        QMetaObject::invokeMethod(
            this, [this, handled] { handleReply(handled); }, Qt::QueuedConnection);
        return;
    }

    if (request.retry_count >= MAX_RETRIES) {
        _last_command = int(error == QNetworkReply::OperationCanceledError ? EServerCommands::E_REQUEST_TIMEOUT
                                                                           : EServerCommands::E_LOST_CONNECTION);
        _last_request_command = request.command;
        emit signalGotReply();
        qWarning().noquote() << tag() << ">> " + qtTrId("ql_err_server_reply").arg(printed(_last_command));
        return;
    }
    qWarning().noquote() << tag()
                         << QStringLiteral(">> retrying request, attempt %1 of 3 after 5 seconds...")
                                .arg(request.retry_count + 2);
    ++request.retry_count;
    QTimer::singleShot(TLinkTiming::scaled(TLinkTiming::SERVER_RETRY_DELAY_MS), this,
                       [this, request] { post(request); });
}

void MServer::slotProcessSslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
    Q_UNUSED(reply)
    QStringList texts;
    for (const QSslError& ssl_error : errors)
        texts << ssl_error.errorString();
    // Never ignored, an expired certificate included: the attempt fails
    // through the error path like any other network error.
    qWarning().noquote() << tag() << ">> got following SSL errors: " + texts.join(QStringLiteral("; "));
}

// ---------------------------------------------------------------- queue commands

void MServer::slotPrepareProcessData(DM::CommandQueueElem* current_process)
{
    if (!Z_ASSERT_PTR(current_process))
        return;
    using C = EDeviceCommands;
    const quint16 command = current_process->header().command();
    switch (C(command)) {
    case C::S_GET_ACTUAL_VERSION: {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        const bool accessible =
            _network_manager && _network_manager->networkAccessible() == QNetworkAccessManager::Accessible;
        QT_WARNING_POP
        if (accessible) {
            requestActualVersion(); // the device manager finishes it on the reply
        } else {
            qWarning().noquote() << tag() << ">> no network, skipping server request";
            finish(current_process);
        }
        return;
    }
    case C::S_GET_UPDATE:
        requestUpdate(); // the device manager finishes it on the reply
        return;
    case C::S_CLEAR_UPDATE_CACHE:
        _last_reply.clear();
        _last_message.clear();
        _update_file.clear();
        qWarning().noquote() << tag() << ">> cleared update cache";
        finish(current_process);
        return;
    case C::S_UPDATE_ACTUAL_VERSION: {
        const TDeviceInfo& info = MDevice::instance()->deviceInfo();
        if (info.state == EDeviceStates::MAINAPP) {
            sendActualVersion(info.firmwareVersion); // the device manager finishes it on the reply
        } else {
            qWarning().noquote() << tag()
                                 << ">> device is NOT in 'app' state => nothing to do with command: "
                                        + ZCore::EnumPrinter<EDeviceCommands>::toString(C(command));
            finish(current_process);
        }
        return;
    }
    default:
        return;
    }
}

} // namespace ZData
