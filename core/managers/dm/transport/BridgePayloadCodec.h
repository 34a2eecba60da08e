#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace ZData::Transport {

// How device bytes travel inside the HTTP bridge's requests and replies:
// the request encodings (raw, JSON or form with base64, form with hex,
// multipart) and the reading of a reply body back into device bytes. Pure
// code over bytes, shared by both HTTP engines.
class BridgePayloadCodec {
public:
    enum EPostMode {
        POST_RAW = 0,
        POST_JSON_BASE64 = 1,
        POST_FORM_BASE64 = 2,
        POST_FORM_HEX = 3,
        POST_MULTIPART = 4,
    };

    struct TBody {
        QByteArray contentType;
        QByteArray body;
    };

    static QByteArray base64Url(const QByteArray& payload);

    // The value of the payload's query item in a GET: hex in the hex mode,
    // base64url otherwise.
    static QByteArray queryValue(int post_mode, const QByteArray& payload);
    // The body of a POST in that mode; multipart is built by multipartBody.
    static TBody postBody(int post_mode, const QByteArray& key, const QByteArray& payload);
    static QByteArray multipartBody(const QByteArray& key, const QByteArray& boundary, const QByteArray& payload);

    // Characters outside the alphabet (the padding too) are skipped.
    static QByteArray decodeBase64Lenient(const QByteArray& text, bool url_safe);
    // Non-digits are skipped; digits pair from the end.
    static QByteArray decodeHexLenient(const QByteArray& text);
    static bool isHexText(const QByteArray& text);
    // The value of one hex digit of either case, or -1.
    static int hexDigit(char c);
    // A value found under a payload key: hex, base64url, base64 or hex.
    static QByteArray decodeValue(const QByteArray& text, bool hex_posted);
    // Printable text that opens with "{" (leading blanks aside).
    static bool looksLikeJsonText(const QByteArray& body);

    // The device bytes inside a reply body, under own_key or one of the
    // usual keys of a JSON object or a form. False when none is found.
    static QPair<bool, QByteArray> extractPayload(const QByteArray& body, const QString& content_type,
                                                  const QByteArray& own_key, bool hex_posted);

private:
    static QPair<bool, QByteArray> fromJson(const QByteArray& body, const QList<QByteArray>& keys, bool hex_posted);
    static QPair<bool, QByteArray> fromForm(const QByteArray& body, const QList<QByteArray>& keys, bool hex_posted);
};

} // namespace ZData::Transport
