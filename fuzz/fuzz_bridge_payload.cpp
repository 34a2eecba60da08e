// Feeds arbitrary reply bodies to the HTTP bridge transport's payload
// extraction. The first byte picks the content type (low three bits) and the
// configured payload key (next two bits); the rest is the body.
//
// Properties:
// - a payload found is never empty;
// - a body that is neither JSON text nor declared as JSON, a form or text
//   is delivered as it is (binary frames under octet-stream);
// - what the transport posts in its base64 modes (JSON and form) and in hex
//   reads back as the payload posted (in base64, a device frame), whatever
//   payload key is configured.

#include "FuzzSupport.h"
#include "core/managers/dm/transport/TCPTransport.h"

#include <QVariantMap>

#include <memory>

using ZData::Transport::TCPTransport;
using ZData::Transport::TTransportConfig;

namespace {

const char* const CONTENT_TYPES[] = {
    "application/json",   "application/x-www-form-urlencoded", "text/plain", "application/octet-stream", "",
    "Application/JSON; charset=utf-8", "text/html", "multipart/form-data",
};
const char* const KEYS[] = {"data", "payload", "k", "buffer"};
const char* const POST_MODES[] = {"json_base64", "form_base64", "form_hex"};

std::unique_ptr<TCPTransport> transportFor(const QString& key, const QString& post_mode)
{
    auto transport = std::make_unique<TCPTransport>();
    TTransportConfig config;
    config.type = 1;
    config.name = QStringLiteral("bridge");
    config.params = {{"endpoint", "/"},        {"payload_key", key}, {"protocol", "http"},
                     {"http_wire", "raw"},     {"post_mode", post_mode}};
    transport->setConfig(config);
    return transport;
}

bool looksLikeJsonText(const QByteArray& body)
{
    for (char ch : body) {
        const auto c = static_cast<unsigned char>(ch);
        if (!(c == 9 || c == 10 || c == 13 || (c >= 32 && c <= 126)))
            return false;
    }
    return body.trimmed().startsWith('{');
}

// The body of the raw wire's request for the payload.
QByteArray postedBody(const TCPTransport& transport, const QByteArray& payload, QString& content_type)
{
    const QByteArray request = transport.rawHttpRequestBytes(TCPTransport::HostPort{QStringLiteral("bridge"), 80},
                                                             payload);
    const int end = request.indexOf("\r\n\r\n");
    FUZZ_CHECK(end > 0);
    for (const QByteArray& line : request.left(end).split('\n')) {
        if (line.startsWith("Content-Type: "))
            content_type = QString::fromLatin1(line.mid(14).trimmed());
    }
    return request.mid(end + 4);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::Input in(data, size);
    const quint8 op = in.byte();
    const QString content_type = QLatin1String(CONTENT_TYPES[op & 0x7]);
    const QString key = QLatin1String(KEYS[(op >> 3) & 0x3]);
    const QByteArray body = in.rest();

    {
        const std::unique_ptr<TCPTransport> transport = transportFor(key, QStringLiteral("raw"));
        const QPair<bool, QByteArray> found = transport->extractPayload(body, content_type);
        FUZZ_CHECK(found.first == !found.second.isEmpty());
        const QString type = content_type.toLower();
        if (!type.contains(QLatin1String("json")) && !type.contains(QLatin1String("form"))
            && !type.contains(QLatin1String("text")) && !looksLikeJsonText(body))
            FUZZ_CHECK(!found.first);
    }

    // The body read as a payload to post. In base64 the payload must be a
    // device frame: only its start byte 0xAA keeps its base64 from reading
    // as hex ("AAAEAA" is both); hex reads back whatever was posted.
    if (body.isEmpty())
        return 0;
    for (const char* mode : POST_MODES) {
        const bool hex = QLatin1String(mode) == QLatin1String("form_hex");
        const QByteArray payload = hex ? body : char(0xAA) + body;
        const std::unique_ptr<TCPTransport> transport = transportFor(key, QLatin1String(mode));
        QString posted_type;
        const QByteArray posted = postedBody(*transport, payload, posted_type);
        const QPair<bool, QByteArray> back = transport->extractPayload(posted, posted_type);
        if (!back.first || back.second != payload) {
            std::fprintf(stderr, "%s body %s read back as %s\n", mode, posted.constData(),
                         back.second.toHex().constData());
            FUZZ_CHECK(false);
        }
    }
    return 0;
}
