#pragma once

#include "core/managers/dm/transport/TCPTransport.h"
#include "support/FakeCommands.h"
#include "support/FakeFrame.h"
#include "support/FakeFrameCodec.h"

#include <QVariantMap>
#include <QVector>

// Small helpers shared by the transport tests.
namespace TransportTestKit {

// The 17-byte request D_GET_DEVICE_ID, as the host sends it.
inline QByteArray deviceIdFrame(quint16 frame_index = 0)
{
    TestSupport::FakeFrame frame;
    frame.command = TestSupport::FakeCommands::D_GET_DEVICE_ID;
    frame.frameIndex = frame_index;
    return TestSupport::FakeFrameCodec::encode(frame);
}

// A reply frame as an instrument would write it.
inline QByteArray replyFrame(quint16 command, const QByteArray& payload)
{
    TestSupport::FakeFrame frame;
    frame.command = command;
    frame.fulltype = 100;
    frame.payload = payload;
    return TestSupport::FakeFrameCodec::encode(frame);
}

// The TCP link's configuration; only the time-out is the test's own.
inline QVariantMap linkParams(int timeout_ms = 5000)
{
    return {{"endpoint", "/"},     {"timeout", timeout_ms},  {"keep_alive_interval", 30000},
            {"payload_key", "data"}, {"protocol", "http"}, {"http_wire", "raw"}};
}

inline ZData::Transport::TTransportConfig config(const QString& name, const QVariantMap& params)
{
    ZData::Transport::TTransportConfig c;
    c.type = 1;
    c.name = name;
    c.params = params;
    return c;
}

// The well-formed frames in the bytes, in order.
inline QVector<TestSupport::FakeFrame> goodFrames(const QByteArray& bytes)
{
    TestSupport::FakeFrameCodec codec;
    QVector<TestSupport::FakeFrame> frames;
    const auto results = codec.decode(bytes);
    for (const auto& r : results)
        if (r.error == TestSupport::FakeFrameCodec::Error::None)
            frames.append(r.frame);
    return frames;
}

} // namespace TransportTestKit
