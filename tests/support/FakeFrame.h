#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QtGlobal>

namespace TestSupport {

// One frame as the fake instrument sees it: the header words that carry
// meaning plus the payload. Length and checksum are derived when encoding.
struct FakeFrame {
    quint16 command = 0;
    quint16 frameIndex = 0;
    quint16 fulltype = 0;
    quint16 argument = 0;
    QByteArray payload;

    friend bool operator==(const FakeFrame& a, const FakeFrame& b)
    {
        return a.command == b.command && a.frameIndex == b.frameIndex && a.fulltype == b.fulltype
               && a.argument == b.argument && a.payload == b.payload;
    }
    friend bool operator!=(const FakeFrame& a, const FakeFrame& b) { return !(a == b); }
};

} // namespace TestSupport

Q_DECLARE_METATYPE(TestSupport::FakeFrame)
