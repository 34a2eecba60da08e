#include "BridgePayloadCodec.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ZData::Transport {

namespace {

int base64Digit(char c, bool url_safe)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == (url_safe ? '-' : '+'))
        return 62;
    if (c == (url_safe ? '_' : '/'))
        return 63;
    return -1;
}

} // namespace

int BridgePayloadCodec::hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QByteArray BridgePayloadCodec::base64Url(const QByteArray& payload)
{
    return payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray BridgePayloadCodec::queryValue(int post_mode, const QByteArray& payload)
{
    return post_mode == POST_FORM_HEX ? payload.toHex() : base64Url(payload);
}

BridgePayloadCodec::TBody BridgePayloadCodec::postBody(int post_mode, const QByteArray& key, const QByteArray& payload)
{
    switch (post_mode) {
    case POST_JSON_BASE64:
        // Standard base64: the bridge's JSON decoder expects it.
        return {"application/json", "{\"" + key + "\":\"" + payload.toBase64() + "\"}"};
    case POST_FORM_BASE64:
        return {"application/x-www-form-urlencoded", key + '=' + base64Url(payload).toPercentEncoding()};
    case POST_FORM_HEX:
        return {"application/x-www-form-urlencoded", key + '=' + payload.toHex()};
    default:
        return {"application/octet-stream", payload};
    }
}

QByteArray BridgePayloadCodec::multipartBody(const QByteArray& key, const QByteArray& boundary,
                                             const QByteArray& payload)
{
    return "--" + boundary + "\r\n" + "Content-Disposition: form-data; name=\"" + key
           + "\"; filename=\"data.bin\"\r\n" + "Content-Type: application/octet-stream\r\n\r\n" + payload + "\r\n--"
           + boundary + "--\r\n";
}

QByteArray BridgePayloadCodec::decodeBase64Lenient(const QByteArray& text, bool url_safe)
{
    QByteArray out;
    quint32 bits = 0;
    int count = 0;
    for (char c : text) {
        const int d = base64Digit(c, url_safe);
        if (d < 0)
            continue;
        bits = (bits << 6) | quint32(d);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.append(char((bits >> count) & 0xFF));
        }
    }
    return out;
}

// With an odd count the first digit alone forms the first byte.
QByteArray BridgePayloadCodec::decodeHexLenient(const QByteArray& text)
{
    QByteArray digits;
    for (char c : text)
        if (hexDigit(c) >= 0)
            digits.append(c);
    QByteArray out((digits.size() + 1) / 2, '\0');
    int o = out.size() - 1;
    for (int i = digits.size() - 1; i >= 0; i -= 2, --o) {
        int value = hexDigit(digits.at(i));
        if (i > 0)
            value |= hexDigit(digits.at(i - 1)) << 4;
        out[o] = char(value);
    }
    return out;
}

bool BridgePayloadCodec::isHexText(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (hexDigit(c) < 0)
            return false;
    return true;
}

// Every hex digit is a base64 character too, so hex is told apart first:
// after a request posted in hex, a text of hex digits is hex; otherwise a
// text of an even number of hex digits is (a device frame in base64 starts
// with "q", never a hex digit). Then URL-safe base64, standard base64, and
// hex again. A text holding a character of the other base64 alphabet is
// not tried with this one: skipping "+" and "/" as foreign would shift
// every later bit and give wrong bytes instead of no bytes.
QByteArray BridgePayloadCodec::decodeValue(const QByteArray& text, bool hex_posted)
{
    if (isHexText(text) && (hex_posted || text.size() % 2 == 0))
        return decodeHexLenient(text);
    QByteArray bytes;
    if (!text.contains('+') && !text.contains('/'))
        bytes = decodeBase64Lenient(text, true);
    if (bytes.isEmpty() && !text.contains('-') && !text.contains('_'))
        bytes = decodeBase64Lenient(text, false);
    if (bytes.isEmpty())
        bytes = decodeHexLenient(text);
    return bytes;
}

bool BridgePayloadCodec::looksLikeJsonText(const QByteArray& body)
{
    for (char ch : body) {
        const auto c = static_cast<unsigned char>(ch);
        if (!(c == 9 || c == 10 || c == 13 || (c >= 32 && c <= 126)))
            return false;
    }
    return body.trimmed().startsWith('{');
}

QPair<bool, QByteArray> BridgePayloadCodec::extractPayload(const QByteArray& body, const QString& content_type,
                                                           const QByteArray& own_key, bool hex_posted)
{
    const QString type = content_type.toLower();
    const QList<QByteArray> keys{own_key, "data", "payload", "cmd", "bytes", "buffer"};
    if (type.contains(QLatin1String("json")) || looksLikeJsonText(body)) {
        const QPair<bool, QByteArray> found = fromJson(body, keys, hex_posted);
        if (found.first)
            return found;
    }
    if (type.contains(QLatin1String("x-www-form-urlencoded")) || type.contains(QLatin1String("text")))
        return fromForm(body, keys, hex_posted);
    return {false, QByteArray()};
}

// Keys in the order given win, not the order in the object.
QPair<bool, QByteArray> BridgePayloadCodec::fromJson(const QByteArray& body, const QList<QByteArray>& keys,
                                                     bool hex_posted)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {false, QByteArray()};
    const QJsonObject object = doc.object();
    for (const QByteArray& key : keys) {
        const QJsonValue value = object.value(QString::fromUtf8(key));
        if (!value.isString())
            continue;
        const QByteArray bytes = decodeValue(value.toString().toLatin1(), hex_posted);
        if (!bytes.isEmpty())
            return {true, bytes};
    }
    return {false, QByteArray()};
}

// Fields in the order of the body win.
QPair<bool, QByteArray> BridgePayloadCodec::fromForm(const QByteArray& body, const QList<QByteArray>& keys,
                                                     bool hex_posted)
{
    const QList<QByteArray> parts = body.split('&');
    for (const QByteArray& part : parts) {
        const int eq = part.indexOf('=');
        if (eq < 1)
            continue;
        const QByteArray field = QByteArray::fromPercentEncoding(part.left(eq));
        if (!keys.contains(field))
            continue;
        const QByteArray bytes = decodeValue(QByteArray::fromPercentEncoding(part.mid(eq + 1)), hex_posted);
        if (!bytes.isEmpty())
            return {true, bytes};
    }
    return {false, QByteArray()};
}

} // namespace ZData::Transport
