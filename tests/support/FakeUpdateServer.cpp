/*
 * Serves canned update replies: the handler registered in the constructor sorts a request by its
 * form fields and builds the answer from the state under the mutex. The setters take the same
 * mutex, so a test may change the replies while the server runs. Counts and reported versions are
 * not stored; they are worked out anew from the HTTP server's request log with the same sorting.
 */
#include "FakeUpdateServer.h"

#include <QMutexLocker>
#include <QUrlQuery>

namespace TestSupport {

using Response = LoopbackHttpServer::Response;

FakeUpdateServer::FakeUpdateServer()
{
    _http.setHandler([this](const LoopbackHttpServer::Request& request) { return answer(request); });
}

FakeUpdateServer::~FakeUpdateServer() = default;

bool FakeUpdateServer::listen()
{
    return _http.listen();
}

QString FakeUpdateServer::address() const
{
    return _http.address();
}

void FakeUpdateServer::setActualVersion(const QString& text)
{
    QMutexLocker lock(&_state.mutex);
    _state.actual_version = text;
}

void FakeUpdateServer::setImage(const QByteArray& image)
{
    QMutexLocker lock(&_state.mutex);
    _state.image = image;
}

void FakeUpdateServer::setImageError(int code)
{
    QMutexLocker lock(&_state.mutex);
    _state.image_error = code;
}

void FakeUpdateServer::holdImageReplies(int n)
{
    QMutexLocker lock(&_state.mutex);
    _state.hold_images = n;
}

int FakeUpdateServer::releaseImageReplies(int max)
{
    return _http.releaseHeldResponses(max);
}

FakeUpdateServer::Kind FakeUpdateServer::kindOf(const LoopbackHttpServer::Request& request)
{
    if (!request.path.endsWith("/update.php"))
        return Kind::Other;
    const QUrlQuery form(QString::fromUtf8(request.body));
    // The order of these tests decides: a form with both device_type and device_soft_version is an
    // image request, and device_number matters only when neither is present.
    if (form.hasQueryItem(QStringLiteral("device_type")))
        return Kind::Image;
    if (form.hasQueryItem(QStringLiteral("device_soft_version")))
        return Kind::ReportVersion;
    return form.hasQueryItem(QStringLiteral("device_number")) ? Kind::ActualVersion : Kind::Other;
}

QByteArray FakeUpdateServer::imageReply(const QByteArray& image)
{
    // The two x's are mere filler for the skipped positions; an empty image gives just "#OK: xx".
    return "#OK: xx" + image.toBase64();
}

Response FakeUpdateServer::answer(const LoopbackHttpServer::Request& request)
{
    QMutexLocker lock(&_state.mutex);
    switch (kindOf(request)) {
    case Kind::ActualVersion:
        return Response::withLength(200, "text/plain", "#OK: " + _state.actual_version.toUtf8());
    case Kind::ReportVersion:
        return Response::withLength(200, "text/plain", "#OK: ");
    case Kind::Image: {
        const QByteArray body = _state.image_error != 0 ? "#Error: " + QByteArray::number(_state.image_error)
                                                         : imageReply(_state.image);
        Response response = Response::withLength(200, "text/plain", body);
        // Error replies use up the count too, since the body is chosen first. With hold_images at
        // 2, the next two image requests are held and the third goes out at once.
        if (_state.hold_images > 0) {
            --_state.hold_images;
            response.hold = true;
        }
        return response;
    }
    case Kind::Other:
        break;
    }
    return Response::withLength(404, "text/plain", "not found");
}

int FakeUpdateServer::requestCount(Kind kind) const
{
    int count = 0;
    for (const LoopbackHttpServer::Request& request : _http.requests())
        count += kindOf(request) == kind ? 1 : 0;
    return count;
}

QStringList FakeUpdateServer::reportedVersions() const
{
    QStringList out;
    for (const LoopbackHttpServer::Request& request : _http.requests()) {
        if (kindOf(request) == Kind::ReportVersion)
            out << QUrlQuery(QString::fromUtf8(request.body)).queryItemValue(QStringLiteral("device_soft_version"));
    }
    return out;
}

} // namespace TestSupport
