// Ends the process while the TCP link is open and holds back a reply that
// no reception asked for: the link and its transport must go quietly when
// the statics are destroyed. The transport tests run this and look at how
// it ended (a sanitizer build reports any use of what is gone).

#include "FakeCommands.h"
#include "FakeFrame.h"
#include "FakeFrameCodec.h"
#include "FakeHttpBridge.h"

#include "core/managers/MDeviceMessage.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/TcpLink.h"
#include "core/managers/dm/transport/TCPTransport.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ZData::TLinkTiming::divisor = 10;
    // Made first, as in the application: it outlives the link.
    ZData::MDeviceMessage::instance()->init();

    TestSupport::FakeHttpBridge bridge;
    if (!bridge.listen())
        return 2;

    ZData::DM::TcpLink* link = ZData::DM::TcpLink::instance();
    link->init();
    auto* transport = link->findChild<ZData::Transport::TCPTransport*>();
    if (!transport)
        return 3;

    // A request the receiver was not armed for: its reply is held by the link.
    QObject::connect(link, &ZData::DM::TcpLink::signalOpened, &app, [link] {
        TestSupport::FakeFrame frame;
        frame.command = TestSupport::FakeCommands::D_GET_DEVICE_ID;
        link->write(TestSupport::FakeFrameCodec::encode(frame));
    });
    // Connected after the link: the link has taken the reply by then.
    QObject::connect(transport, &ZData::Transport::TCPTransport::signalDataReady, &app, [&app] { app.exit(0); });
    QTimer::singleShot(20000, &app, [&app] { app.exit(4); });

    link->open(bridge.address());
    return app.exec();
}
