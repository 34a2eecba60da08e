/*
 * Drives the connection dialog as a user would, by clicks and typed text, and checks how its
 * controls, the serial and TCP links and the stored address history change together. Fake serial
 * ports feed the background identification that fills the device list, and a fake HTTP bridge
 * stands at the far end of a TCP link. The links, the scanner, the command queue and the settings
 * profile are shared instances, so each test starts with an empty history and ends by closing and
 * clearing what it used. Signals are awaited with a time limit, while effects that must be
 * immediate are checked straight after the click.
 */
#include "core/common/EDeviceCommands.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDeviceID.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/managers/stm/ZSettings.h"
#include "support/DeviceManagersSetup.h"
#include "support/DialogSpy.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeHttpBridge.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeSerialPortLister.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "ui/forms/DeviceConnector.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <memory>

using ZCore::MSettings;
using ZData::TLinkTiming;
using ZData::DM::SerialPort;
using ZData::DM::TcpLink;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeHttpBridge;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using TestSupport::FakeSerialPortLister;

namespace {

// The upper limit for waiting on events. A wait ends as soon as its condition holds, so the value
// costs time only when a test fails.
constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

// Varies only the first part of the id, which is enough to tell instruments apart: 21 shows up in
// the list as "21-2-3".
FakeDeviceModel modelWithId(quint32 first)
{
    FakeDeviceModel model = FakeDeviceModel::wbq();
    model.id = {first, 2, 3};
    return model;
}

// Looks a child up by object name and type together, so renaming a control in the form or changing
// its class stops the test run here with the name printed, rather than at a null pointer later.
template <typename T>
T* control(const DeviceConnector& dialog, const char* name)
{
    T* found = dialog.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Writes the stored TCP history into the current profile.
void storeHistory(const QString& text)
{
    // Entries are separated by newlines, newest first. The two groups are opened on the live
    // settings object, so each beginGroup needs its endGroup, or later reads and writes would land
    // inside Connection.
    ZCore::ZSettings* settings = MSettings::instance()->settings();
    QVERIFY(settings);
    settings->beginGroup("Window");
    settings->beginGroup("Connection");
    settings->setValue("tcp_history", text);
    settings->endGroup();
    settings->endGroup();
}

QString storedHistory()
{
    // Reads from a copy of the current profile, so the live object's group position is not
    // disturbed. The "<no profile>" answer keeps a missing profile apart from an empty history.
    ZCore::ZSettings copy;
    if (!MSettings::instance()->copyCurrentTo(copy))
        return QStringLiteral("<no profile>");
    copy.beginGroup("Window");
    copy.beginGroup("Connection");
    const QString text = copy.value("tcp_history", "");
    copy.endGroup();
    copy.endGroup();
    return text;
}

} // namespace

// The dialog in which the user picks an instrument, driven through its
// controls against fake instruments on pseudo-terminals and behind the
// HTTP bridge.
class TestDeviceConnector : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::DialogSpy> _dialogs;
    // Decides which serial ports the scanner sees. It has to outlive the last scanning pass of a
    // test, which is why cleanup resets it near the end.
    std::unique_ptr<FakeSerialPortLister> _lister;
    // Raw pointers, with the test object as parent. Cleanup deletes them after each test, and the
    // parent merely covers what is left if that is not reached.
    QList<FakeInstrument*> _instruments;
    QList<FakeInstrumentPty*> _ptys;
    // Holds the process-wide timing divisor from before this class, so that other test classes in
    // the same run get it back.
    int _divisor = 1;

    QString plugListed(const FakeDeviceModel& model)
    {
        auto* instrument = new FakeInstrument(model, this);
        auto* pty = new FakeInstrumentPty(instrument, this);
        // The function returns a value, so QVERIFY, which leaves with a bare return, cannot be
        // used. A failure is printed, and the test then fails when the instrument does not get
        // listed.
        if (!pty->open())
            qWarning("cannot open a pseudo-terminal: %s", qPrintable(pty->errorString()));
        _instruments.append(instrument);
        _ptys.append(pty);
        // Comes last because the path exists only once the pseudo-terminal is open, and because a
        // scan may probe the port as soon as it is listed, when the instrument must be ready to
        // answer.
        _lister->addPort(FakeSerialPortLister::instrumentPort(pty->slavePath()));
        return pty->slavePath();
    }

    // Reads the ids from the item data and not from the visible text, which also holds the model
    // name.
    static QStringList listedIds(const DeviceConnector& dialog)
    {
        const auto* list = control<QComboBox>(dialog, "comb_device_info");
        QStringList ids;
        for (int i = 0; i < list->count(); ++i)
            ids << list->itemData(i, Qt::UserRole).toString();
        return ids;
    }

private slots:
    void initTestCase()
    {
        // Saved before it is overwritten, and changed before the managers are set up, so nothing
        // is started with the old value.
        _divisor = TLinkTiming::divisor;
        TLinkTiming::divisor = 10;
        TestSupport::ensureServicesInitialized();
        QVERIFY(ZCore::MLocalization::instance()->init());
        QVERIFY(MSettings::instance()->init());
        TestSupport::ensureDeviceManagersInitialized(false);
        QVERIFY(TcpLink::instance()->init());
        // The tests compare visible English texts such as "Main app" and "Not connected", so the
        // language must be fixed before a dialog is made.
        ZCore::MLocalization::instance()->loadDefaultLanguage();
    }
    void cleanupTestCase() { TLinkTiming::divisor = _divisor; }

    void init()
    {
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        _lister = std::make_unique<FakeSerialPortLister>();
        // The profile lives on between tests. Without this an address stored by one test would
        // prefill the fields and lengthen the history of the next.
        storeHistory(QString());
    }
    void cleanup()
    {
        // Scanning ends first so that no new probe opens a port while the links are being closed.
        // The queue and the message state follow, so no command of this test is sent on the next
        // test's link.
        ZData::MDeviceID::instance()->stopScanning();
        TcpLink::instance()->close();
        SerialPort::instance()->close(false);
        ZData::DM::CommandQueue::instance()->clear();
        ZData::MDeviceMessage::instance()->reset();
        // The terminals go before the instruments, because each was built around a pointer to its
        // instrument.
        qDeleteAll(_ptys);
        _ptys.clear();
        qDeleteAll(_instruments);
        _instruments.clear();
        // Two passes without ports empty the identification table.
        _lister->setPorts({});
        ZData::MDeviceID::instance()->startScanning();
        ZData::MDeviceID::instance()->startScanning();
        ZData::MDeviceID::instance()->stopScanning();
        // Only now may the lister go: the two passes above had to see its empty port list, not the
        // ports of the machine.
        _lister.reset();
        _dialogs.reset();
    }

    // Identified instruments are listed in id order; the first one found is
    // chosen and described although no selection signal ran. Connect opens
    // its port and takes it off the list; Disconnect closes it again.
    void serialInstrumentsListedConnectedAndDisconnected()
    {
        // Plugged in the order 21, 12 but expected as 12, 21, so a list in order of arrival would
        // fail.
        const QString port_b = plugListed(modelWithId(21));
        plugListed(modelWithId(12));
        DeviceConnector dialog;
        dialog.show();
        // Identification runs in the background over the fake ports, so the test waits for both
        // entries before it looks at their order.
        QTRY_COMPARE_WITH_TIMEOUT(listedIds(dialog).size(), 2, WAIT_MS);
        QCOMPARE(listedIds(dialog), (QStringList{"12-2-3", "21-2-3"}));
        auto* list = control<QComboBox>(dialog, "comb_device_info");
        QCOMPARE(list->itemText(0), QStringLiteral("12-2-3\nKorvel VNA-WBQ1"));
        // Either instrument may have been identified first, so the test does not name the chosen
        // one. It requires that there is one and that the list and the dialog agree on it.
        QVERIFY(!dialog.selectedDeviceId().isEmpty());
        QCOMPARE(list->currentData(Qt::UserRole).toString(), dialog.selectedDeviceId());
        QCOMPARE(control<QLabel>(dialog, "l_state")->text(), QStringLiteral("Main app"));
        QCOMPARE(control<QLabel>(dialog, "l_module")->text(), QStringLiteral("Korvel VNA WBQ"));
        QCOMPARE(control<QLabel>(dialog, "l_fw_version")->text(),
                 FakeDeviceModel::wbq().firmwareText());
        auto* connect_button = control<QPushButton>(dialog, "btn_connect");
        QVERIFY(connect_button->isEnabled());

        // Choose the second instrument, then connect to it.
        list->setCurrentIndex(1);
        QCOMPARE(dialog.selectedDeviceId(), QStringLiteral("21-2-3"));
        // A probe of the next pass would hold the port; the system would
        // report it busy, the fake lister does not.
        ZData::MDeviceID::instance()->stopScanning();
        // A spy records only what is emitted after its construction, so it has to exist before the
        // click.
        QSignalSpy opened(SerialPort::instance(), &SerialPort::signalOpened);
        QTest::mouseClick(connect_button, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        // The port in use leaves the list, and the selection falls back to the instrument that
        // remains instead of pointing at a removed entry.
        QCOMPARE(listedIds(dialog), QStringList{"12-2-3"});
        QCOMPARE(dialog.selectedDeviceId(), QStringLiteral("12-2-3"));
        // The signal may have come during the click or may still be due. wait() sees only new
        // emissions, so without the count check an early signal would make the test wait in vain.
        QVERIFY(opened.count() == 1 || opened.wait(WAIT_MS));
        QCOMPARE(SerialPort::instance()->portName(), port_b);

        // Connect has hidden the dialog. It must be shown again before the buttons are checked, as
        // a child of a hidden window reports isVisible() as false.
        dialog.show();
        auto* disconnect_button = control<QPushButton>(dialog, "btn_disconnect");
        QVERIFY(disconnect_button->isVisible());
        QVERIFY(!connect_button->isVisible());
        QSignalSpy closed(SerialPort::instance(), &SerialPort::signalClosed);
        QTest::mouseClick(disconnect_button, Qt::LeftButton);
        QCOMPARE(closed.count(), 1); // at once
        QVERIFY(connect_button->isVisible());
        QVERIFY(!disconnect_button->isVisible());
    }

    // A host and port open the link through the bridge; the address joins
    // the history in the profile, and Disconnect closes the link.
    void tcpConnectsThroughTheBridgeAndKeepsHistory()
    {
        FakeHttpBridge bridge(FakeDeviceModel::wbq());
        // Listening comes before the address is asked for, since the port is part of the address.
        QVERIFY(bridge.listen());
        const QString address = bridge.address();
        // Split at the last colon, as the port follows it. For "host.lan:9000" the index is 8,
        // which gives "host.lan" and "9000"; a host that itself contains colons is split correctly
        // too.
        const int colon = address.lastIndexOf(':');
        const QString host = address.left(colon);
        const QString port = address.mid(colon + 1);

        DeviceConnector dialog;
        dialog.show();
        control<QTabWidget>(dialog, "transport_tabs")->setCurrentIndex(1);
        auto* connect_button = control<QPushButton>(dialog, "btn_connect");
        // With an empty history both fields start blank, so there is nothing to connect to yet.
        // Typing the host and the port must enable the button without a further step.
        QVERIFY(!connect_button->isEnabled());
        QTest::keyClicks(control<QLineEdit>(dialog, "edit_ip_address"), host);
        QTest::keyClicks(control<QLineEdit>(dialog, "edit_port"), port);
        QVERIFY(connect_button->isEnabled());

        QSignalSpy opened(TcpLink::instance(), &TcpLink::signalOpened);
        QTest::mouseClick(connect_button, Qt::LeftButton);
        // Checked before the event loop runs again, so the status has to be set within the click
        // and not when the link answers.
        QCOMPARE(control<QLabel>(dialog, "l_tcp_status")->text(), QStringLiteral("Connecting..."));
        // Choosing TCP also ends the search for serial instruments.
        QVERIFY(!ZData::MDeviceID::instance()->isScanning());
        QVERIFY(opened.count() == 1 || opened.wait(WAIT_MS));
        QVERIFY(!dialog.isVisible());
        // The address is added on a successful open and is already in the profile at this point,
        // without a call to saveSettings.
        QCOMPARE(dialog.tcpHistory(), QStringList{address});
        QCOMPARE(storedHistory(), address);

        dialog.show();
        QCOMPARE(control<QLabel>(dialog, "l_tcp_status")->text(), QStringLiteral("Connected to ") + address);
        auto* disconnect_button = control<QPushButton>(dialog, "btn_disconnect");
        QVERIFY(disconnect_button->isVisible());
        QSignalSpy closed(TcpLink::instance(), &TcpLink::signalClosed);
        QTest::mouseClick(disconnect_button, Qt::LeftButton);
        QCOMPARE(closed.count(), 1); // at once
        // The closed link is seen in three places: the link itself, the buttons and the status
        // text. All are checked without processing events in between.
        QVERIFY(!TcpLink::instance()->isOpen());
        QVERIFY(connect_button->isVisible());
        QCOMPARE(control<QLabel>(dialog, "l_tcp_status")->text(), QStringLiteral("Not connected"));

        // A dialog made later offers the stored address first.
        DeviceConnector later;
        QCOMPARE(later.tcpHistory(), QStringList{address});
        // The history is read when the dialog is built. The fields are looked at after it has been
        // shown, and must hold the parts of the newest entry.
        later.show();
        QCOMPARE(control<QLineEdit>(later, "edit_ip_address")->text(), host);
        QCOMPARE(control<QLineEdit>(later, "edit_port")->text(), port);
    }

    // A Connect over the link still open (a click that comes before the
    // buttons change, as a driver's does): the link is closed first, and
    // the status says the new one connects, not that none is connected.
    void connectOverAnOpenLinkSaysConnecting()
    {
        FakeHttpBridge first(FakeDeviceModel::wbq());
        FakeHttpBridge second(FakeDeviceModel::wbq());
        QVERIFY(first.listen());
        QVERIFY(second.listen());
        QSignalSpy opened(TcpLink::instance(), &TcpLink::signalOpened);
        // Opened directly and not through a dialog, so the dialog made below meets a link that was
        // open before it existed.
        TcpLink::instance()->open(first.address());
        QVERIFY(opened.wait(WAIT_MS));

        DeviceConnector dialog;
        dialog.show();
        control<QTabWidget>(dialog, "transport_tabs")->setCurrentIndex(1);
        const QString address = second.address();
        const int colon = address.lastIndexOf(':');
        control<QLineEdit>(dialog, "edit_ip_address")->setText(address.left(colon));
        control<QLineEdit>(dialog, "edit_port")->setText(address.mid(colon + 1));
        // Created after the first link is open, so its count covers only what the click causes.
        QSignalSpy closed(TcpLink::instance(), &TcpLink::signalClosed);
        // The spy still holds the signal of the first link. Left in place, it would satisfy the
        // count check below before the second link is open.
        opened.clear();
        // click() needs the button enabled but not visible, so it works in the state this test is
        // about, where a link is open and a mouse click would need the button on screen.
        control<QPushButton>(dialog, "btn_connect")->click();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(control<QLabel>(dialog, "l_tcp_status")->text(), QStringLiteral("Connecting..."));
        QVERIFY(opened.count() == 1 || opened.wait(WAIT_MS));
        // The link must now carry the second address: an opened signal alone would not show which
        // bridge was reached.
        QCOMPARE(TcpLink::instance()->transportConfig().name, address);
    }

    void disconnectEndsTheLinkWhileAReplyIsOut_data()
    {
        QTest::addColumn<bool>("bridge");
        // Both transports run through the same body, and the row decides which fake takes the
        // place of the instrument.
        QTest::newRow("serial port") << false;
        QTest::newRow("HTTP bridge") << true;
    }
    // The instrument does not answer the start-up's first question: the
    // user's Disconnect ends the link at once, not after the reply's time-out
    // and its resends.
    void disconnectEndsTheLinkWhileAReplyIsOut()
    {
        QFETCH(bool, bridge);
        const auto id_query = quint16(ZData::EDeviceCommands::D_GET_DEVICE_ID);
        std::unique_ptr<FakeHttpBridge> fake_bridge;
        FakeInstrument* instrument = nullptr;
        DeviceConnector dialog;
        dialog.show();
        if (bridge) {
            fake_bridge = std::make_unique<FakeHttpBridge>(FakeDeviceModel::wbq());
            QVERIFY(fake_bridge->listen());
            // Set before the dialog connects, because the id query is the first question sent on
            // the new link.
            fake_bridge->delayAnswer(id_query, 0, true);
            const QString address = fake_bridge->address();
            const int colon = address.lastIndexOf(':');
            control<QTabWidget>(dialog, "transport_tabs")->setCurrentIndex(1);
            QTest::keyClicks(control<QLineEdit>(dialog, "edit_ip_address"), address.left(colon));
            QTest::keyClicks(control<QLineEdit>(dialog, "edit_port"), address.mid(colon + 1));
        } else {
            plugListed(modelWithId(7));
            instrument = _instruments.constLast();
            QTRY_COMPARE_WITH_TIMEOUT(listedIds(dialog).size(), 1, WAIT_MS);
            // The scanner asks for the same device id when it identifies a port. It is stopped
            // first, so that after the clearing below only the connection's own queries are
            // counted.
            ZData::MDeviceID::instance()->stopScanning();
            instrument->clearReceivedFrames();
            // Silence starts after the instrument is listed, since one that never answers would
            // not be identified and could not be chosen.
            instrument->injectFault(FakeInstrument::Fault::Silence, 1000);
        }
        // Counts the id queries that reached the fake, whichever transport is used, and is
        // evaluated anew at each call. Other commands are ignored.
        const auto id_queries = [&] {
            int count = 0;
            const QVector<TestSupport::FakeFrame> frames =
                bridge ? fake_bridge->receivedFrames() : instrument->receivedFrames();
            for (const TestSupport::FakeFrame& frame : frames)
                count += frame.command == id_query ? 1 : 0;
            return count;
        };
        QTest::mouseClick(control<QPushButton>(dialog, "btn_connect"), Qt::LeftButton);
        // One query received and none answered is the state under test. Disconnecting earlier
        // would hit a link with no reply outstanding.
        QTRY_COMPARE_WITH_TIMEOUT(id_queries(), 1, WAIT_MS);

        dialog.show();
        auto* disconnect_button = control<QPushButton>(dialog, "btn_disconnect");
        QVERIFY(disconnect_button->isVisible());
        QSignalSpy serial_closed(SerialPort::instance(), &SerialPort::signalClosed);
        QSignalSpy tcp_closed(TcpLink::instance(), &TcpLink::signalClosed);
        QTest::mouseClick(disconnect_button, Qt::LeftButton);
        // No events are processed after the click, so a close that waited for the reply's time-out
        // would still count 0 here.
        QCOMPARE((bridge ? tcp_closed : serial_closed).count(), 1);
        QVERIFY(!SerialPort::instance()->isOpen() && !TcpLink::instance()->isOpen());
        // An unanswered command left in the queue could be sent again on the next link.
        QVERIFY(ZData::DM::CommandQueue::instance()->isEmpty());
        QCOMPARE(id_queries(), 1);
        QVERIFY(control<QPushButton>(dialog, "btn_connect")->isVisible());
    }

    // A successful open puts its address first, once, and keeps ten.
    void historyKeepsTenDistinctNewestFirst_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("address already held") << true;
        QTest::newRow("eleventh address") << false;
    }
    void historyKeepsTenDistinctNewestFirst()
    {
        QFETCH(bool, held);
        FakeHttpBridge bridge(FakeDeviceModel::wbq());
        QVERIFY(bridge.listen());
        const QString address = bridge.address();
        QStringList older;
        for (int i = 1; i <= 10; ++i)
            older << QStringLiteral("10.0.0.%1:80").arg(i);
        // Replaces the fifth entry, so the address has to move up from the middle rather than
        // already stand in front.
        if (held)
            older[4] = address;
        storeHistory(older.join('\n'));

        DeviceConnector dialog;
        dialog.show();
        control<QTabWidget>(dialog, "transport_tabs")->setCurrentIndex(1);
        const int colon = address.lastIndexOf(':');
        control<QLineEdit>(dialog, "edit_ip_address")->setText(address.left(colon));
        control<QLineEdit>(dialog, "edit_port")->setText(address.mid(colon + 1));
        QSignalSpy opened(TcpLink::instance(), &TcpLink::signalOpened);
        QTest::mouseClick(control<QPushButton>(dialog, "btn_connect"), Qt::LeftButton);
        QVERIFY(opened.count() == 1 || opened.wait(WAIT_MS));

        QStringList expected = older;
        expected.removeAll(address);
        expected.prepend(address);
        expected = expected.mid(0, 10);
        QCOMPARE(dialog.tcpHistory(), expected);
        QCOMPARE(storedHistory(), expected.join('\n'));
    }

    // A stored history of any length (edited by hand, or grown by an older
    // version) is read as its ten newest distinct entries.
    void storedHistoryIsReadAsTheTenNewest_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("expected");
        QStringList many;
        for (int i = 0; i < 40000; ++i)
            many << QStringLiteral("10.%1.%2.1:80").arg(i / 256).arg(i % 256);
        QTest::newRow("40000 entries") << many << QStringList(many.mid(0, 10));
        // Repeats occur within the first ten entries on purpose. They must be dropped before the
        // limit is applied, otherwise fewer than ten distinct entries would be left.
        QStringList repeated{"a:1", "a:1", "b:2", "a:1", "c:3"};
        QStringList distinct{"a:1", "b:2", "c:3"};
        for (int i = 0; i < 12; ++i) {
            repeated << QStringLiteral("h%1:%1").arg(i + 1);
            distinct << QStringLiteral("h%1:%1").arg(i + 1);
        }
        // Three letters and twelve hosts make 15 distinct entries. The first ten end at "h7:7".
        QTest::newRow("repeated entries") << repeated << QStringList(distinct.mid(0, 10));
    }
    void storedHistoryIsReadAsTheTenNewest()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, expected);
        storeHistory(stored.join('\n'));
        DeviceConnector dialog;
        QCOMPARE(dialog.tcpHistory(), expected);
        // The constructor has already read the history. Reading it again must replace the list and
        // not append to it.
        dialog.restoreSettings();
        QCOMPARE(dialog.tcpHistory(), expected);
    }

    // The address is outside text: a '%' and a digit in it are no
    // placeholder for the port.
    void addressIsOpenedAsTyped_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        // Chained QString::arg calls would replace the %2 of the address as well: "%1:%2" filled
        // with "fe80::1%2" and then "8080" gives "fe80::18080:8080".
        QTest::newRow("link-local address with its zone") << "fe80::1%2" << "8080";
        // With chained arg calls the port would land in the host, giving "host80:%2".
        QTest::newRow("host that looks like a placeholder") << "host%1" << "80";
    }
    void addressIsOpenedAsTyped()
    {
        QFETCH(QString, address);
        QFETCH(QString, port);
        DeviceConnector dialog;
        dialog.show();
        control<QTabWidget>(dialog, "transport_tabs")->setCurrentIndex(1);
        control<QLineEdit>(dialog, "edit_ip_address")->setText(address);
        control<QLineEdit>(dialog, "edit_port")->setText(port);
        QTest::mouseClick(control<QPushButton>(dialog, "btn_connect"), Qt::LeftButton);
        // The link's configuration holds the name as soon as the click returns. No open is
        // awaited, so nothing has to answer at these addresses.
        QCOMPARE(TcpLink::instance()->transportConfig().name, address + ':' + port);
    }

    void connectRefusesBadInput_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("status");
        // Blanks alone count as no address, and the address is reported although the port is
        // valid.
        QTest::newRow("no address") << "  " << "80" << "IP address is empty";
        QTest::newRow("port 0") << "10.0.0.5" << "0" << "Invalid port number";
        // 65536 is one more than a 16-bit port can hold. Cut down to 16 bits it would become 0.
        QTest::newRow("port too large") << "10.0.0.5" << "65536" << "Invalid port number";
        QTest::newRow("port not a number") << "10.0.0.5" << "8o" << "Invalid port number";
    }
    void connectRefusesBadInput()
    {
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, status);
        DeviceConnector dialog;
        dialog.show();
        control<QTabWidget>(dialog, "transport_tabs")->setCurrentIndex(1);
        control<QLineEdit>(dialog, "edit_ip_address")->setText(address);
        control<QLineEdit>(dialog, "edit_port")->setText(port);
        QVERIFY(!control<QPushButton>(dialog, "btn_connect")->isEnabled());
        QSignalSpy opening(TcpLink::instance(), &TcpLink::signalOpening);
        // The button is disabled for this input, so the slot is called directly: it has to check
        // the fields itself and not rely on the button's state.
        dialog.slotUiConnectDevice();
        QCOMPARE(control<QLabel>(dialog, "l_tcp_status")->text(), status);
        // The dialog stays open for a correction, and no link was even begun, so an existing
        // connection state is not disturbed.
        QVERIFY(dialog.isVisible());
        QCOMPARE(opening.count(), 0);
    }

    void portFieldRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("connectable");
        // Columns: the text entered, the port the dialog then reports, and whether Connect is
        // offered. Text that gives no 16-bit number is reported as 80 but does not enable the
        // button, while 0 is kept as typed and still refused.
        QTest::newRow("a port") << "8080" << 8080 << true;
        QTest::newRow("zero") << "0" << 0 << false;
        QTest::newRow("empty") << "" << 80 << false;
        QTest::newRow("too large") << "70000" << 80 << false;
    }
    void portFieldRules()
    {
        QFETCH(QString, text);
        QFETCH(int, stored);
        QFETCH(bool, connectable);
        DeviceConnector dialog;
        control<QTabWidget>(dialog, "transport_tabs")->setCurrentIndex(1);
        control<QLineEdit>(dialog, "edit_ip_address")->setText("10.0.0.5");
        // A different valid port goes in first, so the 80 expected for empty or too large text is
        // a real fallback and not the previous value left standing.
        control<QLineEdit>(dialog, "edit_port")->setText("1234");
        control<QLineEdit>(dialog, "edit_port")->setText(text);
        QCOMPARE(int(dialog.tcpPort()), stored);
        QCOMPARE(control<QPushButton>(dialog, "btn_connect")->isEnabled(), connectable);
    }

    // A language loaded while the dialog is filled in keeps the port typed.
    void languageChangeKeepsThePort()
    {
        DeviceConnector dialog;
        control<QLineEdit>(dialog, "edit_ip_address")->setText("10.0.0.5");
        control<QLineEdit>(dialog, "edit_port")->setText("8080");
        auto* localization = ZCore::MLocalization::instance();
        QVERIFY(localization->loadLanguage(localization->translationFilePath("ru")));
        // Read while the other language is loaded, but compared only after the default is back, so
        // a failed comparison cannot leave later tests in the wrong language.
        const QString tab_text = control<QTabWidget>(dialog, "transport_tabs")->tabText(1);
        localization->loadDefaultLanguage();
        QCOMPARE(tab_text, QStringLiteral("TCP/IP"));
        QCOMPARE(control<QLabel>(dialog, "label_5")->text(), QStringLiteral("State:"));
        // Both the visible text and the parsed port are checked, since reloading the form's texts
        // could reset the field to its design-time content.
        QCOMPARE(control<QLineEdit>(dialog, "edit_port")->text(), QStringLiteral("8080"));
        QCOMPARE(int(dialog.tcpPort()), 8080);
    }

    void addressPicksItsNewestPort_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::newRow("newest entry of the host") << "10.0.0.5" << "8080";
        QTest::newRow("an older host") << "host.lan" << "9000";
        // The host must match as a whole: "10.0.0" begins a stored entry but picks no port.
        QTest::newRow("a prefix of a host") << "10.0.0" << "";
        // Matching is case-sensitive, so "HOST.lan" does not find "host.lan".
        QTest::newRow("other case") << "HOST.lan" << "";
    }
    void addressPicksItsNewestPort()
    {
        QFETCH(QString, address);
        QFETCH(QString, port);
        // For host.lan the newer entry has port 0, which cannot be connected to, so the lookup
        // goes on to 9000. The final newline must not produce an empty history entry.
        storeHistory("10.0.0.5:8080\n10.0.0.5:80\nhost.lan:0\nhost.lan:9000\n");
        DeviceConnector dialog;
        QCOMPARE(dialog.tcpHistory(), (QStringList{"10.0.0.5:8080", "10.0.0.5:80", "host.lan:0", "host.lan:9000"}));
        auto* edit = control<QLineEdit>(dialog, "edit_ip_address");
        edit->setText(address);
        // setText does not emit editingFinished; Qt does so on Return or when the field loses
        // focus. The port lookup hangs on that signal, so the test emits it itself.
        emit edit->editingFinished();
        QCOMPARE(control<QLineEdit>(dialog, "edit_port")->text(), port);
    }

    // Settings restore replaces the history; save writes it back with the
    // geometry as lower-case hexadecimal text.
    void settingsRoundTrip()
    {
        DeviceConnector dialog;
        // Stored after the dialog was built, so the entries can reach it only through
        // restoreSettings.
        storeHistory("a:1\nb:2");
        dialog.restoreSettings();
        QCOMPARE(dialog.tcpHistory(), (QStringList{"a:1", "b:2"}));
        dialog.saveSettings();
        ZCore::ZSettings copy;
        QVERIFY(MSettings::instance()->copyCurrentTo(copy));
        copy.beginGroup("Window");
        copy.beginGroup("Connection");
        const QString geometry = copy.value("geometry", "");
        QCOMPARE(copy.value("tcp_history", ""), QStringLiteral("a:1\nb:2"));
        copy.endGroup();
        copy.endGroup();
        QVERIFY(!geometry.isEmpty());
        // fromHex accepts either case, so the lower-case rule needs a check of its own.
        QCOMPARE(geometry, geometry.toLower());
        // Decoding must give back the exact bytes Qt reports for the dialog, which has not been
        // moved or resized since the save.
        QCOMPARE(QByteArray::fromHex(geometry.toLatin1()), dialog.saveGeometry());
    }
};

TESSALY_TEST_CLASS(TestDeviceConnector)
#include "tst_DeviceConnector.moc"
