#include "PagesSetup.h"

#include "ui_MainWindow.h"

#include "core/common/TServerHost.h"
#include "core/managers/MDevice.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/TcpLink.h"
#include "core/common/EDeviceCommands.h"
#include "core/managers/MConnection.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeHttpBridge.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/FakeSerialPortLister.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "ui/controllers/shared/PCShDevice.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>

using Controller::Shared::PCShDevice;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using TestSupport::LoopbackHttpServer;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

PCShDevice* devicePage()
{
    return qobject_cast<PCShDevice*>(UI::UIConfig::PgControllersRepo::instance()->sharedControllers().value(0));
}

QColor buttonColor(const QPushButton* button)
{
    return button->palette().color(QPalette::Button);
}

// Whether the widget turned enabled while watched.
class EnabledWatch : public QObject {
public:
    explicit EnabledWatch(QWidget* widget)
        : _widget(widget)
    {
        widget->installEventFilter(this);
    }
    ~EnabledWatch() override
    {
        if (_widget)
            _widget->removeEventFilter(this);
    }
    bool watching = false;
    bool seenEnabled = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watching && watched == _widget && event->type() == QEvent::EnabledChange && _widget->isEnabled())
            seenEnabled = true;
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> _widget;
};

// The user who answers each showing of the page's offer with its default
// button. The page builds its boxes anew whenever the device class
// changes, as it does in and out of the bootloader.
class DefaultButtonAnswer : public QObject {
public:
    explicit DefaultButtonAnswer(const PCShDevice* page)
        : _page(page)
    {
        qApp->installEventFilter(this);
    }
    ~DefaultButtonAnswer() override { qApp->removeEventFilter(this); }
    int shown = 0;
    int answered = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QMessageBox* offer = _page->upgradeOfferBox();
        if (event->type() == QEvent::Show && offer && watched == offer) {
            ++shown;
            // Clicked once the box is up, not inside its show.
            QTimer::singleShot(0, this, [this, box = QPointer<QMessageBox>(offer)] {
                if (box && box->isVisible() && box->defaultButton())
                    box->defaultButton()->click();
                ++answered;
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const PCShDevice* _page;
};

// Where the user's Connect during an update goes.
enum ConnectOver { SameBridge, OtherBridge, BridgeBesideSerial };

// Version requests held back while holding is set, so that the test
// decides when an answer comes.
struct VersionHold {
    std::atomic<bool> holding{false};
    std::atomic<int> held{0};
};

} // namespace

// The shared device page against the fake instrument and a loopback
// update server.
class TestPCShDevice : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;
    PCShDevice* _page = nullptr;
    std::unique_ptr<LoopbackHttpServer> _http;
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;
    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;

    // The server's actual version for every version request, and its image.
    void serveVersion(const QByteArray& version, const QByteArray& firmware = QByteArray(1024, 'f'),
                      const std::shared_ptr<VersionHold>& hold = {})
    {
        _http->setHandler([version, firmware, hold](const LoopbackHttpServer::Request& request) {
            QByteArray body = "#OK: " + version;
            bool held = false;
            if (request.body.contains("device_type="))
                body = "#OK: xx" + firmware.toBase64();
            else if (request.body.contains("device_soft_version="))
                body = "#OK: ";
            else if (hold && hold->holding)
                held = true;
            LoopbackHttpServer::Response response = LoopbackHttpServer::Response::withLength(200, "text/plain", body);
            if (held) {
                response.hold = true;
                ++hold->held;
            }
            return response;
        });
    }

    bool plugAndStart(const QString& firmware, bool bootloader = false)
    {
        FakeDeviceModel model = FakeDeviceModel::wbq();
        if (!model.setFirmwareText(firmware))
            return false;
        model.bootloader = bootloader;
        _instrument = new FakeInstrument(model, this);
        _pty = new FakeInstrumentPty(_instrument, this);
        if (!_pty->open())
            return false;
        ZData::DM::SerialPort::instance()->setPortName(_pty->slavePath());
        QSignalSpy finished(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
        ZData::DM::SerialPort::instance()->open(QString());
        return finished.wait(WAIT_MS);
    }

    // Plugs in and waits for the version check that follows every start-up.
    bool plugAndWaitForVersionReply(const QString& firmware, bool bootloader = false)
    {
        QSignalSpy replied(ZData::MDevice::instance(), &ZData::MDevice::signalGotActualVersion);
        if (!plugAndStart(firmware, bootloader))
            return false;
        return !replied.isEmpty() || replied.wait(WAIT_MS);
    }

private slots:
    void initTestCase()
    {
        ZData::TLinkTiming::divisor = 2; // reply time-outs 5 s and more, beside the main window
        _window = TestSupport::ensureMainWindow();
        _page = devicePage();
        QVERIFY(_page);
    }
    void cleanupTestCase()
    {
        ZData::TLinkTiming::divisor = 1;
        ZCore::TServerHost::setHost(QString());
    }
    void init()
    {
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        _http = std::make_unique<LoopbackHttpServer>();
        QVERIFY(_http->listen());
        ZCore::TServerHost::setHost(_http->address());
        QVERIFY(ZData::MServer::instance()->init());
        _page->slotOpenTargetPage();
    }
    void cleanup()
    {
        ZData::DM::SerialPort::instance()->close(true);
        ZData::DM::CommandQueue::instance()->clear();
        delete _pty;
        delete _instrument;
        _pty = nullptr;
        _instrument = nullptr;
        _http.reset();
        _dialogs.reset();
    }

    void newerServerVersionOffersTheUpdate_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QByteArray>("server");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("offered");
        // Numbers, not texts, are compared: "2.10.0" sorts before "2.9.9".
        QTest::newRow("2.9.9 against 2.10.0") << "2.9.9" << QByteArray("2.10.0") << "2.10.0" << false << true;
        QTest::newRow("2.10.0 against 2.10.0") << "2.10.0" << QByteArray("2.10.0") << "2.10.0" << false << false;
        QTest::newRow("2.10.1 against 2.10.0") << "2.10.1" << QByteArray("2.10.0") << "2.10.0" << false << false;
        QTest::newRow("two parts") << "2.9.9" << QByteArray("2.10") << "N/A" << false << false;
        QTest::newRow("four parts") << "2.9.9" << QByteArray("2.10.0.1") << "N/A" << false << false;
        // --force_firmware_update offers any version the server names.
        QTest::newRow("2.10.0 against 2.10.0, forced") << "2.10.0" << QByteArray("2.10.0") << "2.10.0" << true << true;
        QTest::newRow("2.10.1 against 2.10.0, forced") << "2.10.1" << QByteArray("2.10.0") << "2.10.0" << true << true;
        QTest::newRow("two parts, forced") << "2.9.9" << QByteArray("2.10") << "N/A" << true << false;
    }
    void newerServerVersionOffersTheUpdate()
    {
        QFETCH(QString, device);
        QFETCH(QByteArray, server);
        QFETCH(QString, shown);
        QFETCH(bool, forced);
        QFETCH(bool, offered);
        TestSupport::pagesLaunchOptions().force_firmware_update = forced;
        const auto unforce = qScopeGuard([] { TestSupport::pagesLaunchOptions().force_firmware_update = false; });
        serveVersion(server);
        QVERIFY(plugAndWaitForVersionReply(device));
        Ui_MainWindow* ui = _window->ui();
        QCOMPARE(ui->l_sh_device_version->text(), device);
        QCOMPARE(ui->l_sh_actual_version->text(), shown);
        QVERIFY(ui->b_sh_check_update->isEnabled());
        QCOMPARE(ui->b_sh_do_update->isEnabled(), offered);
        QVERIFY(_page->upgradeOfferBox());
        QCOMPARE(_page->upgradeOfferBox()->isVisible(), offered);
        QCOMPARE(buttonColor(ui->b_sh_check_update) == QColor(Qt::green), offered);
        // An automatic check shows no notice of its own.
        QCOMPARE(_dialogs->count(), 0);
        if (_page->upgradeOfferBox()->isVisible())
            _page->upgradeOfferBox()->hide();
    }

    void checkButtonReportsAnUpToDateDevice()
    {
        serveVersion("2.10.0");
        QVERIFY(plugAndWaitForVersionReply(QStringLiteral("2.10.0")));
        QPushButton* check = _window->ui()->b_sh_check_update;
        QVERIFY(check->isEnabled());

        QSignalSpy replied(ZData::MDevice::instance(), &ZData::MDevice::signalGotActualVersion);
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(!check->isEnabled());
        QVERIFY(replied.wait(WAIT_MS));
        QCOMPARE(_dialogs->count(), 1);
        QCOMPARE(_dialogs->last().title, QStringLiteral("Firmware is up-to-date"));
        QCOMPARE(_dialogs->last().text, QStringLiteral("You have the latest firmware version installed."));
        QVERIFY(!_dialogs->last().modal);
        QVERIFY(!_page->upgradeOfferBox()->isVisible());
    }

    void linkLostDuringUpdate_data()
    {
        QTest::addColumn<int>("progress");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<bool>("bridge"); // the update runs over the HTTP bridge, whose link closes
        QTest::addColumn<bool>("other_bridge"); // the user opens another bridge as the link closes
        QTest::newRow("94 %: failed") << 94 << false << false << false;
        QTest::newRow("95 %: assumed finished") << 95 << true << false << false;
        QTest::newRow("94 %, the bridge closed: failed") << 94 << false << true << false;
        QTest::newRow("95 %, the bridge closed: assumed finished") << 95 << true << true << false;
        QTest::newRow("96 %, the bridge closed, another one opened at once: kept") << 96 << true << true << true;
    }
    void linkLostDuringUpdate()
    {
        QFETCH(int, progress);
        QFETCH(bool, finished);
        QFETCH(bool, bridge);
        QFETCH(bool, other_bridge);
        ZData::MDevice* device = ZData::MDevice::instance();
        ZData::DM::TcpLink* tcp = ZData::DM::TcpLink::instance();
        std::unique_ptr<TestSupport::FakeHttpBridge> fake_bridge;
        std::unique_ptr<TestSupport::FakeHttpBridge> user_bridge;
        const auto close_bridge = qScopeGuard([tcp] { tcp->close(); });
        // The loss of the port starts the wait for the instrument; it ends
        // with the row.
        const auto stop_reconnect = qScopeGuard([] { ZData::MConnection::instance()->stopReconnect(); });
        if (bridge) {
            fake_bridge = std::make_unique<TestSupport::FakeHttpBridge>(FakeDeviceModel::wbq());
            QVERIFY(fake_bridge->listen());
            QSignalSpy ready(device, &ZData::MDevice::signalDeviceReady);
            tcp->open(fake_bridge->address());
            // Past the start-up's factory calibration read, whose requests
            // would still reach the bridge.
            QVERIFY(ready.wait(WAIT_MS));
        } else {
            // The instrument the update runs on, known to the reconnect
            // that its port's loss starts.
            QVERIFY(plugAndStart(QStringLiteral("2.9.9")));
        }
        _dialogs->clear();
        TestSupport::LogCapture log;
        emit device->signalUpdateStarted();
        // The erase turns auto-reconnect off, as the device manager does.
        ZData::MConnection::instance()->setAutoReconnectAllowed(false);
        emit device->signalStartedErasingFirmware();
        QVERIFY(_page->erasingFirmwareBox()->isVisible());
        emit device->signalFinishedErasingFirmware();
        QVERIFY(!_page->erasingFirmwareBox()->isVisible());
        emit device->signalUpdateProgress(progress);
        QVERIFY(_page->progressDialog()->isVisible());
        QCOMPARE(_page->progressDialog()->value(), progress);
        QVERIFY(_page->isUpdateInProgress());

        QSignalSpy reopened(tcp, &ZData::DM::TcpLink::signalOpened);
        if (bridge)
            tcp->close();
        else
            emit ZData::DM::SerialPort::instance()->signalLost();
        // Nothing more goes to the bridge once its link is closed.
        const int bridge_connections = bridge ? fake_bridge->server().connectionCount() : 0;
        QSignalSpy closed(tcp, &ZData::DM::TcpLink::signalClosed);
        if (other_bridge) {
            user_bridge = std::make_unique<TestSupport::FakeHttpBridge>(FakeDeviceModel::wbq());
            QVERIFY(user_bridge->listen());
            tcp->open(user_bridge->address());
        }
        QVERIFY(!_page->isUpdateInProgress());
        QVERIFY(!_page->progressDialog()->isVisible());
        QCOMPARE(_page->updateButtonColor() == QColor(Qt::red), !finished);
        // Finished only once the instrument is back with the new version.
        QVERIFY(!_page->finishedUpdateBox()->isVisible());
        QCOMPARE(log.contains(QStringLiteral("assuming successful update")), finished);
        if (finished) {
            QCOMPARE(_dialogs->count(), 0);
            if (other_bridge) {
                // The user's link stays, and the update's address is not
                // opened again, past the page's close and reopen.
                QVERIFY(reopened.wait(WAIT_MS));
                QSignalSpy opening(tcp, &ZData::DM::TcpLink::signalOpening);
                const int reconnect_ms = ZData::TLinkTiming::scaled(PCShDevice::UPDATE_TCP_CLOSE_MS)
                                         + ZData::TLinkTiming::scaled(PCShDevice::UPDATE_TCP_REOPEN_MS);
                QVERIFY(!QTest::qWaitFor([&] { return !closed.isEmpty() || !opening.isEmpty(); }, 2 * reconnect_ms));
                QVERIFY(tcp->isOpen());
                QCOMPARE(tcp->transportConfig().name, user_bridge->address());
                QCOMPARE(fake_bridge->server().connectionCount(), bridge_connections);
            } else if (bridge) {
                // Over the bridge the page brings the link back itself.
                QVERIFY(reopened.wait(WAIT_MS));
                QCOMPARE(tcp->transportConfig().name, fake_bridge->address());
            }
            emit device->signalUpdateVerified(true);
            QVERIFY(_page->finishedUpdateBox()->isVisible());
            QCOMPARE(_page->updateButtonColor(), QColor(Qt::green));
        } else {
            QCOMPARE(_dialogs->count(), 1);
            QCOMPARE(_dialogs->last().title, QStringLiteral("Firmware update failed"));
            QVERIFY(!_dialogs->last().modal);
            // The update is over: a later loss is brought back again.
            QVERIFY(ZData::MConnection::instance()->isAutoReconnectAllowed());
        }
        _page->finishedUpdateBox()->hide();
    }

    // A Connect while the update erases or writes, on the same bridge,
    // another instrument's, or a bridge beside the serial port the update
    // runs on: the update ends as the user's Disconnect ends it. Its box
    // closes, the failure is told once, and the new link's start-up offers
    // an update that the button starts and writes.
    void connectDuringTheUpdate_data()
    {
        QTest::addColumn<int>("over"); // ConnectOver
        QTest::addColumn<int>("image_size");
        QTest::addColumn<int>("held_chunk"); // the chunk whose answer is held; -1: the erase's
        QTest::addColumn<int>("progress");   // acknowledged when the Connect comes
        QTest::newRow("the same bridge during the erase") << int(SameBridge) << 1025 << -1 << 0;
        QTest::newRow("the same bridge during the transfer") << int(SameBridge) << 1025 << 1 << 33;
        QTest::newRow("another instrument's bridge during the erase") << int(OtherBridge) << 1025 << -1 << 0;
        QTest::newRow("another instrument's bridge during the transfer") << int(OtherBridge) << 1025 << 1 << 33;
        QTest::newRow("a bridge beside the serial port during the erase") << int(BridgeBesideSerial) << 1025 << -1 << 0;
        // Past the share after which a Disconnect counts as written: the
        // new link's start-up confirms it, and the user's link is kept.
        QTest::newRow("the same bridge at 95 %: assumed written") << int(SameBridge) << 20 * 512 << 19 << 95;
    }
    void connectDuringTheUpdate()
    {
        QFETCH(int, over);
        QFETCH(int, image_size);
        QFETCH(int, held_chunk);
        QFETCH(int, progress);
        const bool assumed = progress >= PCShDevice::ASSUME_UPDATED_PROGRESS;
        QByteArray firmware(image_size, Qt::Uninitialized);
        for (int i = 0; i < firmware.size(); ++i)
            firmware[i] = char(i * 11 + 1);
        serveVersion("2.10.0", firmware);
        ZData::MDevice* device = ZData::MDevice::instance();
        ZData::DM::TcpLink* tcp = ZData::DM::TcpLink::instance();
        const auto close_bridge = qScopeGuard([tcp] {
            tcp->close();
            ZData::DM::CommandQueue::instance()->clear();
        });
        FakeDeviceModel model = FakeDeviceModel::wbq();
        model.bootloader = true;
        QVERIFY(model.setFirmwareText(QStringLiteral("2.9.9")));
        TestSupport::FakeHttpBridge update_bridge(model);
        FakeDeviceModel other_model = model;
        QVERIFY(other_model.setIdText(QStringLiteral("11-22-33")));
        TestSupport::FakeHttpBridge other_bridge(other_model);
        QVERIFY(update_bridge.listen());
        QVERIFY(other_bridge.listen());
        // An instrument that holds the whole image starts it.
        for (TestSupport::FakeHttpBridge* bridge : {&update_bridge, &other_bridge}) {
            bridge->withInstrument([](FakeInstrument& instrument) {
                connect(&instrument, &FakeInstrument::signalFirmwareImageComplete, &instrument, [&instrument] {
                    FakeDeviceModel updated = instrument.model();
                    updated.bootloader = false;
                    updated.setFirmwareText(QStringLiteral("2.10.0"));
                    instrument.setModel(updated);
                });
            });
        }
        if (over == BridgeBesideSerial) {
            QVERIFY(plugAndWaitForVersionReply(QStringLiteral("2.9.9"), true));
            _instrument->holdReplyTo(TestSupport::FakeCommands::B_INIT_UPDATE);
        } else {
            QSignalSpy replied(device, &ZData::MDevice::signalGotActualVersion);
            tcp->open(update_bridge.address());
            QVERIFY(replied.wait(WAIT_MS));
            update_bridge.delayAnswer(quint16(held_chunk < 0 ? ZData::EDeviceCommands::B_INIT_UPDATE
                                                             : ZData::EDeviceCommands::B_SEND_MAINAPP_CHUNK),
                                      qMax(held_chunk, 0), false);
        }
        QMessageBox* offer = _page->upgradeOfferBox();
        QVERIFY(offer && offer->isVisible());
        QTest::mouseClick(offer->defaultButton(), Qt::LeftButton);
        if (over == BridgeBesideSerial)
            QTRY_COMPARE_WITH_TIMEOUT(_instrument->heldReplies(), 1, WAIT_MS);
        else
            QTRY_COMPARE_WITH_TIMEOUT(update_bridge.delayedAnswers(), 1, WAIT_MS);
        if (held_chunk < 0) {
            QVERIFY(_page->erasingFirmwareBox()->isVisible());
        } else {
            QVERIFY(_page->progressDialog()->isVisible());
            QCOMPARE(_page->progressDialog()->value(), progress);
        }
        QVERIFY(_page->isUpdateInProgress());
        const auto failures = [this] {
            int count = 0;
            for (const auto& request : _dialogs->requests())
                count += request.title == QStringLiteral("Firmware update failed") ? 1 : 0;
            return count;
        };
        QCOMPARE(failures(), 0);

        // The user's Connect.
        TestSupport::FakeHttpBridge& linked = over == SameBridge ? update_bridge : other_bridge;
        QSignalSpy opened(tcp, &ZData::DM::TcpLink::signalOpened);
        QSignalSpy verified(device, &ZData::MDevice::signalUpdateVerified);
        // The start-up that verifies an update asks the server three things
        // right after; the row waits for their answers, or their retries
        // would reach the next row's page.
        int answers_after_verified = 0;
        QObject probes;
        connect(ZData::MServer::instance(), &ZData::MServer::signalGotReply, &probes,
                [&] { answers_after_verified += verified.isEmpty() ? 0 : 1; });
        constexpr int startup_requests = 3;
        tcp->open(linked.address());
        QVERIFY(opened.wait(WAIT_MS));
        if (assumed) {
            QTRY_COMPARE_WITH_TIMEOUT(verified.size(), 1, WAIT_MS);
            QVERIFY(verified.at(0).at(0).toBool());
            QVERIFY(_page->finishedUpdateBox()->isVisible());
            QVERIFY(!_page->progressDialog()->isVisible());
            QCOMPARE(failures(), 0);
            // The page's reconnect after the update leaves the user's link alone.
            QSignalSpy closed(tcp, &ZData::DM::TcpLink::signalClosed);
            QSignalSpy opening(tcp, &ZData::DM::TcpLink::signalOpening);
            const int reconnect_ms = ZData::TLinkTiming::scaled(PCShDevice::UPDATE_TCP_CLOSE_MS)
                                     + ZData::TLinkTiming::scaled(PCShDevice::UPDATE_TCP_REOPEN_MS);
            QVERIFY(!QTest::qWaitFor([&] { return !closed.isEmpty() || !opening.isEmpty(); }, 2 * reconnect_ms));
            QVERIFY(tcp->isOpen());
            QTRY_VERIFY_WITH_TIMEOUT(answers_after_verified >= startup_requests, WAIT_MS);
            _page->finishedUpdateBox()->hide();
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(_page->upgradeOfferBox() && _page->upgradeOfferBox()->isVisible(), WAIT_MS);
        QVERIFY(!_page->erasingFirmwareBox()->isVisible());
        QVERIFY(!_page->progressDialog()->isVisible());
        QVERIFY(!_page->isUpdateInProgress());
        QCOMPARE(failures(), 1);
        QCOMPARE(_dialogs->last().title, QStringLiteral("Firmware update failed"));
        QVERIFY2(_dialogs->last().text.contains(QStringLiteral("Update process was interrupted.")),
                 qPrintable(_dialogs->last().text));
        // The erase turned auto-reconnect off; the update is over, and a
        // port still open beside the new link is brought back when lost.
        QVERIFY(ZData::MConnection::instance()->isAutoReconnectAllowed());

        // The next update, started with the button, writes the instrument
        // linked now.
        offer = _page->upgradeOfferBox();
        QTest::mouseClick(offer->button(QMessageBox::No), Qt::LeftButton);
        QPushButton* update = _window->ui()->b_sh_do_update;
        QVERIFY(update->isEnabled());
        QTest::mouseClick(update, Qt::LeftButton);
        const auto image_written = [&linked] {
            bool complete = false;
            linked.withInstrument([&complete](FakeInstrument& instrument) {
                complete = instrument.firmwareUpdate().isComplete();
            });
            return complete;
        };
        QTRY_VERIFY_WITH_TIMEOUT(image_written(), WAIT_MS);
        QByteArray written;
        linked.withInstrument([&written](FakeInstrument& instrument) { written = instrument.firmwareUpdate().image(); });
        QCOMPARE(written, firmware);
        if (over != BridgeBesideSerial) {
            // Back with the new firmware through the page's reconnect.
            QTRY_COMPARE_WITH_TIMEOUT(verified.size(), 1, WAIT_MS);
            QVERIFY(verified.at(0).at(0).toBool());
            QCOMPARE(tcp->transportConfig().name, linked.address());
            QTRY_VERIFY_WITH_TIMEOUT(answers_after_verified >= startup_requests, WAIT_MS);
            _page->finishedUpdateBox()->hide();
        }
        QCOMPARE(failures(), 1);
    }

    void serialReconnectAfterTheUpdate_data()
    {
        QTest::addColumn<bool>("other_bridge"); // the user opens a bridge as the port closes
        QTest::newRow("the device looked for") << false;
        QTest::newRow("a bridge opened at once: kept") << true;
    }
    // The whole image written over the serial port: the device manager lets
    // the port go, and the page looks for the device by its id a moment
    // later. A link the user opens meanwhile cancels that.
    void serialReconnectAfterTheUpdate()
    {
        QFETCH(bool, other_bridge);
        ZData::MDevice* device = ZData::MDevice::instance();
        ZData::DM::TcpLink* tcp = ZData::DM::TcpLink::instance();
        const auto close_bridge = qScopeGuard([tcp] { tcp->close(); });
        const auto stop_reconnect = qScopeGuard([] { ZData::MConnection::instance()->stopReconnect(); });
        QVERIFY(plugAndStart(QStringLiteral("2.9.9")));
        emit device->signalUpdateStarted();
        QSignalSpy reconnecting(ZData::MConnection::instance(), &ZData::MConnection::signalReconnecting);
        emit device->signalUpdateProgress(100);
        ZData::DM::SerialPort::instance()->close(true);
        if (!other_bridge) {
            QVERIFY(reconnecting.wait(WAIT_MS));
            return;
        }
        TestSupport::FakeHttpBridge user_bridge(FakeDeviceModel::wbq());
        QVERIFY(user_bridge.listen());
        QSignalSpy opened(tcp, &ZData::DM::TcpLink::signalOpened);
        tcp->open(user_bridge.address());
        QVERIFY(opened.wait(WAIT_MS));
        const int reconnect_ms = ZData::TLinkTiming::scaled(PCShDevice::UPDATE_SERIAL_RECONNECT_MS);
        QVERIFY(!QTest::qWaitFor([&reconnecting] { return !reconnecting.isEmpty(); }, 2 * reconnect_ms));
        QVERIFY(tcp->isOpen());
        QVERIFY(!ZData::DM::SerialPort::instance()->isOpen());
    }

    void rebootOverTheBridge_data()
    {
        QTest::addColumn<bool>("other_bridge"); // the user opens another bridge as the link closes
        QTest::newRow("the bootloader reached again") << false;
        QTest::newRow("another bridge opened at once: kept") << true;
    }
    // The offer taken over the bridge: the page sends the reboot, closes the
    // link and opens its address again to reach the bootloader. A link the
    // user opens meanwhile is kept, and the old address is not opened over
    // it.
    void rebootOverTheBridge()
    {
        QFETCH(bool, other_bridge);
        serveVersion("2.10.0");
        ZData::MDevice* device = ZData::MDevice::instance();
        ZData::DM::TcpLink* tcp = ZData::DM::TcpLink::instance();
        const auto close_bridge = qScopeGuard([tcp] {
            tcp->close();
            ZData::DM::CommandQueue::instance()->clear();
        });
        FakeDeviceModel model = FakeDeviceModel::wbq();
        QVERIFY(model.setFirmwareText(QStringLiteral("2.9.9")));
        TestSupport::FakeHttpBridge update_bridge(model);
        QVERIFY(update_bridge.listen());
        QSignalSpy replied(device, &ZData::MDevice::signalGotActualVersion);
        tcp->open(update_bridge.address());
        QVERIFY(replied.wait(WAIT_MS));
        QMessageBox* offer = _page->upgradeOfferBox();
        QVERIFY(offer && offer->isVisible());

        QSignalSpy closed(tcp, &ZData::DM::TcpLink::signalClosed);
        QSignalSpy opened(tcp, &ZData::DM::TcpLink::signalOpened);
        QTest::mouseClick(offer->defaultButton(), Qt::LeftButton);
        QVERIFY(closed.wait(WAIT_MS));
        // The reboot command is out: what comes after is the page's reopen.
        const int connections = update_bridge.server().connectionCount();
        if (!other_bridge) {
            QVERIFY(opened.wait(WAIT_MS));
            QCOMPARE(tcp->transportConfig().name, update_bridge.address());
            QVERIFY(update_bridge.server().connectionCount() > connections);
            return;
        }
        TestSupport::FakeHttpBridge user_bridge(FakeDeviceModel::wbq());
        QVERIFY(user_bridge.listen());
        tcp->open(user_bridge.address());
        QVERIFY(opened.wait(WAIT_MS));
        closed.clear();
        QSignalSpy opening(tcp, &ZData::DM::TcpLink::signalOpening);
        const int reconnect_ms = ZData::TLinkTiming::scaled(PCShDevice::REBOOT_TCP_CLOSE_MS)
                                 + ZData::TLinkTiming::scaled(PCShDevice::REBOOT_TCP_REOPEN_MS);
        QVERIFY(!QTest::qWaitFor([&] { return !closed.isEmpty() || !opening.isEmpty(); }, 2 * reconnect_ms));
        QVERIFY(tcp->isOpen());
        QCOMPARE(tcp->transportConfig().name, user_bridge.address());
        QCOMPARE(update_bridge.server().connectionCount(), connections);
    }

    // The start-up after the update decides what the user is told.
    void verificationDecidesTheNotice_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("back with the new version") << true;
        QTest::newRow("back without it") << false;
    }
    void verificationDecidesTheNotice()
    {
        QFETCH(bool, confirmed);
        emit ZData::MDevice::instance()->signalUpdateVerified(confirmed);
        QCOMPARE(_page->finishedUpdateBox()->isVisible(), confirmed);
        QCOMPARE(_page->updateButtonColor(), confirmed ? QColor(Qt::green) : QColor(Qt::red));
        if (confirmed) {
            QCOMPARE(_dialogs->count(), 0);
        } else {
            QCOMPARE(_dialogs->count(), 1);
            QCOMPARE(_dialogs->last().title, QStringLiteral("Firmware update failed"));
            QCOMPARE(_dialogs->last().text, QStringLiteral("The instrument did not come back with the new firmware "
                                                           "version.\nPlease, check it and start the update again."));
            QVERIFY(!_dialogs->last().modal);
        }
        _page->finishedUpdateBox()->hide();
    }

    // The firmware request of an update fails: the user learns why and
    // that the instrument waits in its bootloader, and may start again.
    void serverFailureDuringUpdateSaysTheInstrumentWaits_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QByteArray>("image_reply");
        QTest::addColumn<QString>("reason");
        using Behaviour = LoopbackHttpServer::Behaviour;
        QTest::newRow("connection refused") << int(Behaviour::Refuse) << QByteArray() << "Lost internet connection";
        QTest::newRow("silent server") << int(Behaviour::Stall) << QByteArray() << "Server reply timeout";
        QTest::newRow("error page") << int(Behaviour::Answer) << QByteArray("#OK: xx<html>404 Not Found</html>")
                                    << "no usable firmware image";
    }
    void serverFailureDuringUpdateSaysTheInstrumentWaits()
    {
        QFETCH(int, behaviour);
        QFETCH(QByteArray, image_reply);
        QFETCH(QString, reason);
        serveVersion("2.10.0");
        QVERIFY(plugAndWaitForVersionReply(QStringLiteral("2.9.9"), true));
        _page->upgradeOfferBox()->hide();
        if (!image_reply.isEmpty()) {
            _http->setHandler([image_reply](const LoopbackHttpServer::Request&) {
                return LoopbackHttpServer::Response::withLength(200, "text/plain", image_reply);
            });
        }
        _http->setBehaviour(LoopbackHttpServer::Behaviour(behaviour));
        _instrument->clearReceivedFrames();
        _page->slotTryInitUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(_dialogs->count() > 0, WAIT_MS);
        QCOMPARE(_dialogs->count(), 1);
        QCOMPARE(_dialogs->last().title, QStringLiteral("Firmware update failed"));
        QCOMPARE(_dialogs->last().text,
                 QStringLiteral("The firmware could not be fetched from the update server: %1.\nThe instrument waits "
                                "in its bootloader. Please, check your connection and start the update again.")
                     .arg(reason));
        QVERIFY(!_dialogs->last().modal);
        QCOMPARE(_page->updateButtonColor(), QColor(Qt::red));
        QVERIFY(_window->ui()->b_sh_do_update->isEnabled());
        QVERIFY(!_page->isUpdateInProgress());
        for (const TestSupport::FakeFrame& frame : _instrument->receivedFrames())
            QVERIFY(frame.command != quint16(ZData::EDeviceCommands::B_INIT_UPDATE));
        QVERIFY(_instrument->isBootloader());
    }

    // An update that starts while the offer is still up takes the offer
    // down: its Yes would only find an update running.
    void offerStillUpAtTheUpdatesStartGoes_data()
    {
        QTest::addColumn<bool>("by_device"); // started by the device manager, not the page
        QTest::newRow("the page starts it") << false;
        QTest::newRow("the device manager starts it") << true;
    }
    void offerStillUpAtTheUpdatesStartGoes()
    {
        QFETCH(bool, by_device);
        serveVersion("2.10.0");
        QVERIFY(plugAndWaitForVersionReply(QStringLiteral("2.9.9"), true));
        QMessageBox* offer = _page->upgradeOfferBox();
        QVERIFY(offer && offer->isVisible());
        // The update stays at its erase until the row ends.
        _instrument->holdReplyTo(TestSupport::FakeCommands::B_INIT_UPDATE);
        ZData::MDevice* device = ZData::MDevice::instance();
        QSignalSpy started(device, &ZData::MDevice::signalUpdateStarted);
        if (by_device)
            emit device->signalUpdateStarted();
        else
            _page->slotTryInitUpdate();
        QVERIFY(!started.isEmpty() || started.wait(WAIT_MS));
        QVERIFY(!offer->isVisible());
        QVERIFY(!_window->ui()->b_sh_do_update->isEnabled());
    }

    // The whole road from the offer: the notice, the reboot into the
    // bootloader (the instrument leaves the bus and is found again), the
    // image in 512-byte chunks with progress, and the reconnect after it.
    // The user answers every box with its default button; the update
    // button stays disabled until the update ends.
    void acceptedOfferUpdatesTheInstrument_data()
    {
        QTest::addColumn<bool>("slow_erase");
        QTest::newRow("quick erase") << false;
        // As real instruments erase for seconds: the bootloader's own
        // start-up has the version answered meanwhile.
        QTest::newRow("slow erase, the version answered meanwhile") << true;
    }
    void acceptedOfferUpdatesTheInstrument()
    {
        QFETCH(bool, slow_erase);
        TestSupport::FakeSerialPortLister lister;
        QByteArray firmware(1025, Qt::Uninitialized);
        for (int i = 0; i < firmware.size(); ++i)
            firmware[i] = char(i * 7 + 3);
        const auto version_hold = std::make_shared<VersionHold>();
        serveVersion("2.10.0", firmware, version_hold);
        QVERIFY(plugAndWaitForVersionReply(QStringLiteral("2.9.9")));
        lister.addPort(TestSupport::FakeSerialPortLister::instrumentPort(_pty->slavePath()));
        connect(_instrument, &FakeInstrument::signalRebooted, this, [this, &lister] {
            QTimer::singleShot(0, this, [this, &lister] {
                lister.removePort(_pty->slavePath());
                QVERIFY(_pty->replug());
                lister.addPort(TestSupport::FakeSerialPortLister::instrumentPort(_pty->slavePath()));
            });
        });
        // After the image the instrument starts its new firmware.
        connect(_instrument, &FakeInstrument::signalFirmwareImageComplete, this, [this] {
            FakeDeviceModel updated = _instrument->model();
            updated.bootloader = false;
            updated.setFirmwareText(QStringLiteral("2.10.0"));
            _instrument->setModel(updated);
        });
        ZData::MDevice* device = ZData::MDevice::instance();
        ZData::DM::SerialPort* port = ZData::DM::SerialPort::instance();
        QSignalSpy progress(device, &ZData::MDevice::signalUpdateProgress);
        QSignalSpy rebooted(_instrument, &FakeInstrument::signalRebooted);
        QColor colour_at_end;
        bool notice_at_end = true;
        int verified = -1;
        bool notice_when_verified = false;
        bool in_progress_at_end = true;
        QColor colour_after_close;
        QString version_after_close;
        bool image_complete_at_end = false;
        EnabledWatch update_enabled(_window->ui()->b_sh_do_update);
        // Destroyed first: the probes end before the locals they write.
        QObject probes;
        // The full progress only once the instrument holds the whole image.
        connect(device, &ZData::MDevice::signalUpdateProgress, &probes, [&](int value) {
            if (value >= 100)
                image_complete_at_end = _instrument->firmwareUpdate().isComplete();
        });
        // The notice once the instrument is back with the new version (read
        // after the page took the signal).
        connect(
            device, &ZData::MDevice::signalUpdateVerified, &probes,
            [&](bool confirmed) {
                verified = confirmed ? 1 : 0;
                notice_when_verified = _page->finishedUpdateBox()->isVisible();
            },
            Qt::QueuedConnection);
        // The page's state once it took the last chunk's progress: the
        // device manager lets the link go right after that, in the same
        // turn, so it is read as the link starts closing.
        connect(port, &ZData::DM::SerialPort::signalClosing, &probes, [&] {
            if (progress.size() < 3 || colour_at_end.isValid())
                return;
            colour_at_end = _page->updateButtonColor();
            notice_at_end = _page->finishedUpdateBox() && _page->finishedUpdateBox()->isVisible();
            in_progress_at_end = _page->isUpdateInProgress();
        });
        // And once the link is closed (queued: the page resets itself on
        // the same signal, connected later than this).
        connect(
            port, &ZData::DM::SerialPort::signalClosed, &probes,
            [&] {
                if (progress.size() < 3 || colour_after_close.isValid())
                    return;
                colour_after_close = _page->updateButtonColor();
                version_after_close = _window->ui()->l_sh_device_version->text();
            },
            Qt::QueuedConnection);

        // Until the instrument is back with its new firmware.
        connect(device, &ZData::MDevice::signalUpdateVerified, &probes, [&] { update_enabled.watching = false; });
        const auto failure_told = [this] {
            for (const auto& request : _dialogs->requests())
                if (request.title == QStringLiteral("Firmware update failed"))
                    return true;
            return false;
        };

        QMessageBox* offer = _page->upgradeOfferBox();
        QVERIFY(offer && offer->isVisible());
        QCOMPARE(offer->defaultButton(), offer->button(QMessageBox::Yes));
        if (slow_erase) {
            _instrument->holdReplyTo(TestSupport::FakeCommands::B_INIT_UPDATE);
            version_hold->holding = true;
        }
        QTest::mouseClick(offer->defaultButton(), Qt::LeftButton);
        update_enabled.watching = true;
        DefaultButtonAnswer later_offers(_page);
        // The notice before the reboot; then the instrument goes.
        QCOMPARE(_dialogs->count(), 1);
        QCOMPARE(_dialogs->last().title, QStringLiteral("Notification: firmware update"));
        QVERIFY(rebooted.wait(WAIT_MS));

        if (slow_erase) {
            // The instrument erases; the bootloader's start-up has asked
            // for the version, answered now.
            QTRY_VERIFY_WITH_TIMEOUT(_instrument->heldReplies() == 1 && version_hold->held > 0, WAIT_MS);
            QSignalSpy version_replies(device, &ZData::MDevice::signalGotActualVersion);
            version_hold->holding = false;
            QVERIFY(_http->releaseHeldResponses() > 0);
            QVERIFY(version_replies.wait(WAIT_MS));
            QTRY_COMPARE_WITH_TIMEOUT(later_offers.answered, later_offers.shown, WAIT_MS);
            QVERIFY(!update_enabled.seenEnabled);
            QCOMPARE(_instrument->writeLateReplies(), 1);
        }

        QTRY_VERIFY_WITH_TIMEOUT(_instrument->firmwareUpdate().isComplete() || failure_told(), WAIT_MS);
        QVERIFY(!failure_told());
        QVERIFY(_instrument->firmwareUpdate().isComplete());
        QCOMPARE(_instrument->firmwareUpdate().image(), firmware);
        QTRY_COMPARE_WITH_TIMEOUT(progress.size(), 3, WAIT_MS);
        QCOMPARE(progress.at(0).at(0).toInt(), 33);
        QCOMPARE(progress.at(1).at(0).toInt(), 66);
        QCOMPARE(progress.at(2).at(0).toInt(), 100);
        QVERIFY(image_complete_at_end);
        QTRY_VERIFY_WITH_TIMEOUT(colour_after_close.isValid(), WAIT_MS);
        // Written, not yet finished: that takes the instrument back with the new version.
        QVERIFY(colour_at_end.isValid() && colour_at_end != QColor(Qt::green));
        QVERIFY(!notice_at_end);
        QVERIFY(!in_progress_at_end);
        // The device manager's disconnect: no device until it is back.
        QCOMPARE(colour_after_close, QColor(Qt::red));
        QCOMPARE(version_after_close, QStringLiteral("N/A"));

        // After the update the device manager lets the link go; the page
        // brings it back, and the new firmware's version reply repaints
        // the buttons.
        QTRY_VERIFY_WITH_TIMEOUT(port->isOpen(), WAIT_MS);
        QCOMPARE(port->portName(), _pty->slavePath());
        QTRY_COMPARE_WITH_TIMEOUT(_window->ui()->l_sh_device_version->text(), QStringLiteral("2.10.0"), WAIT_MS);
        QTRY_COMPARE_WITH_TIMEOUT(verified, 1, WAIT_MS);
        QVERIFY(notice_when_verified);
        QTRY_VERIFY_WITH_TIMEOUT(_window->ui()->b_sh_check_update->isEnabled(), WAIT_MS);
        QVERIFY(!_page->isUpdateInProgress());
        QVERIFY(_page->updateButtonColor() != QColor(Qt::red));
        QVERIFY(!_window->ui()->b_sh_do_update->isEnabled());
        QVERIFY(!update_enabled.seenEnabled);
        // No offer from the accepted one on: the update's own start-ups ask
        // for the version, and the instrument back runs the version offered.
        QCOMPARE(later_offers.shown, 0);
        // Only the notice before the reboot was shown.
        QCOMPARE(_dialogs->count(), 1);
    }

    void deviceIdIsShownOnTwoLinesAndCopiedWhole()
    {
        serveVersion("2.10.0");
        QVERIFY(plugAndStart(QStringLiteral("2.9.9")));
        QPushButton* id = _window->ui()->b_sh_device_id;
        QCOMPARE(id->text(), QStringLiteral("3538992-858927109-\n909654832"));
        QTest::mouseClick(id, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("3538992-858927109-909654832"));
        ZData::DM::SerialPort::instance()->close(true);
        QCOMPARE(id->text(), QStringLiteral("N/A"));
        QCOMPARE(_window->ui()->l_sh_device_version->text(), QStringLiteral("N/A"));
        QVERIFY(!_window->ui()->b_sh_check_update->isEnabled());
    }
};

TESSALY_TEST_CLASS(TestPCShDevice)
#include "tst_PCShDevice.moc"
