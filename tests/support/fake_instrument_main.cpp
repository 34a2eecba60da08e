// A fake instrument on a pseudo-terminal (or, with --http, behind the HTTP
// bridge on 127.0.0.1), for trying the application by hand or from scripts:
// prints where to connect and serves until killed.

#include "FakeCommands.h"
#include "FakeDeviceModel.h"
#include "FakeHttpBridge.h"
#include "FakeInstrument.h"
#include "FakeInstrumentPty.h"
#include "FakeKhmSweep.h"
#include "FakeJnxSweep.h"
#include "FakeWbqSweep.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMetaEnum>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <utility>

using TestSupport::FakeDeviceModel;
using TestSupport::FakeHttpBridge;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;
using TestSupport::FakeKhmSweep;
using TestSupport::FakeJnxSweep;
using TestSupport::FakeWbqSweep;

namespace {
// Milliseconds between the instrument's reboot signal and the replugging of the terminal.
constexpr int REBOOT_DELAY_MS = 300;

// Every reply to the command goes out delay_ms late, as a slow
// instrument's does (a scan, or the bootloader's erase).
void delayReplies(FakeInstrument& instrument, quint16 command, int delay_ms)
{
    // Held from the start, before a frame can arrive, so that the first reply is late as well.
    instrument.holdReplyTo(command);
    // The instrument is both sender and context object, so the connection ends with it and the
    // captured reference is not used afterwards. The command and the delay are captured by value
    // because this function returns long before the first frame comes in.
    QObject::connect(&instrument, &FakeInstrument::signalFrameReceived, &instrument,
                     [&instrument, command, delay_ms](const TestSupport::FakeFrame& frame) {
                         if (frame.command != command)
                             return;
                         // With a delay of 500, a request seen at 0 ms has its held reply written
                         // at 500 ms, and the hold is then set again for the next request. The
                         // timer has the instrument as its context too, so a timer still pending
                         // when the instrument is destroyed does nothing.
                         QTimer::singleShot(delay_ms, &instrument, [&instrument, command] {
                             instrument.writeLateReplies();
                             instrument.holdReplyTo(command);
                         });
                     });
}

// The one command whose replies come late, and how late (0: none).
struct TDelay {
    // Means nothing while ms is 0, since apply() then leaves the instrument alone.
    quint16 command = 0;
    int ms = 0;
    void apply(FakeInstrument& instrument) const
    {
        // A delay of 0 given on the command line therefore acts as if the option were absent.
        if (ms > 0)
            delayReplies(instrument, command, ms);
    }
};
} // namespace

// Builds the device model from a preset and the overriding options, then serves it either over
// HTTP or on a pseudo-terminal. Exit code 2 stands for a bad argument and 1 for an endpoint that
// could not be opened; otherwise the result of the event loop is returned.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fake_instrument"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a fake measurement instrument on a pseudo-terminal."));
    parser.addHelpOption();
    // With no --family given, value() yields the default "wbq", so the preset lookup below needs
    // no case of its own for a missing option.
    const QCommandLineOption family_opt(
        QStringLiteral("family"),
        QStringLiteral("Device family preset: %1.").arg(FakeDeviceModel::presetNames().join(QStringLiteral(", "))),
        QStringLiteral("name"), QStringLiteral("wbq"));
    const QCommandLineOption type_opt(QStringLiteral("type"),
                                      QStringLiteral("Device type code (decimal or 0x hex), overrides the preset."),
                                      QStringLiteral("code"));
    const QCommandLineOption id_opt(QStringLiteral("id"), QStringLiteral("Device id as a-b-c (decimal)."),
                                    QStringLiteral("id"));
    const QCommandLineOption fw_opt(QStringLiteral("firmware"), QStringLiteral("Firmware version as x.y.z."),
                                    QStringLiteral("version"));
    const QCommandLineOption options_opt(QStringLiteral("options"), QStringLiteral("Options text reported."),
                                         QStringLiteral("text"));
    const QCommandLineOption boot_opt(QStringLiteral("bootloader"), QStringLiteral("Start in the bootloader."));
    const QCommandLineOption http_opt(QStringLiteral("http"),
                                      QStringLiteral("Serve the HTTP bridge on 127.0.0.1:PORT (0: a free port, named in the output) "
                                                     "instead of a terminal."),
                                      QStringLiteral("port"));
    const QCommandLineOption scan_delay_opt(QStringLiteral("scan-delay"),
                                            QStringLiteral("Answer every scan request this many milliseconds late."),
                                            QStringLiteral("ms"));
    const QCommandLineOption erase_delay_opt(QStringLiteral("erase-delay"),
                                             QStringLiteral("Answer the bootloader's erase request this many "
                                                            "milliseconds late (not with --scan-delay)."),
                                             QStringLiteral("ms"));
    parser.addOptions(
        {family_opt, type_opt, id_opt, fw_opt, options_opt, boot_opt, http_opt, scan_delay_opt, erase_delay_opt});
    // On --help or an unknown option process() ends the program itself, so the code below sees
    // only options it knows.
    parser.process(app);

    QTextStream err(stderr);
    const std::optional<FakeDeviceModel> preset = FakeDeviceModel::preset(parser.value(family_opt));
    if (!preset) {
        err << "unknown family: " << parser.value(family_opt) << Qt::endl;
        return 2;
    }
    // A copy that the options can change one by one; what is not given on the command line stays
    // as the preset has it.
    FakeDeviceModel model = *preset;
    if (parser.isSet(type_opt)) {
        bool ok = false;
        // Base 0 follows the C prefixes: "0x10" and "16" both give 16, while a leading zero reads
        // as octal, so "010" gives 8.
        const uint type = parser.value(type_opt).toUInt(&ok, 0);
        // The range is checked on the wide value, before the cast to quint16 could cut it: 0xFFF
        // passes, 0x1000 is refused, and 0x10001 cannot slip through as 1.
        if (!ok || type > 0x0FFF) {
            err << "bad device type: " << parser.value(type_opt) << Qt::endl;
            return 2;
        }
        model.type = quint16(type);
    }
    // The text is parsed only if the option was given. A refused text ends the program, so the
    // state it leaves the model in does not matter.
    if (parser.isSet(id_opt) && !model.setIdText(parser.value(id_opt))) {
        err << "bad device id: " << parser.value(id_opt) << Qt::endl;
        return 2;
    }
    if (parser.isSet(fw_opt) && !model.setFirmwareText(parser.value(fw_opt))) {
        err << "bad firmware version: " << parser.value(fw_opt) << Qt::endl;
        return 2;
    }
    if (parser.isSet(options_opt))
        model.options = parser.value(options_opt);
    // Set in either case: without --bootloader the flag becomes false whatever the preset held.
    model.bootloader = parser.isSet(boot_opt);
    // The instrument holds back one command's reply at a time.
    if (parser.isSet(scan_delay_opt) && parser.isSet(erase_delay_opt)) {
        err << "--scan-delay and --erase-delay cannot be combined" << Qt::endl;
        return 2;
    }
    TDelay delay;
    // At most one of the two options is set by now, so delay is assigned once or keeps its zero
    // default. The pairs hold pointers to spare copies of the options.
    for (const auto& [option, command] : {std::pair{&scan_delay_opt, TestSupport::FakeCommands::DA_GET_SCAN_DATA},
                                          std::pair{&erase_delay_opt, TestSupport::FakeCommands::B_INIT_UPDATE}}) {
        if (!parser.isSet(*option))
            continue;
        bool ok = false;
        // Plain decimal only, unlike the device type: "0x10" is refused. The upper limit of 600000
        // ms is ten minutes.
        const int ms = parser.value(*option).toInt(&ok, 10);
        if (!ok || ms < 0 || ms > 600000) {
            err << "bad delay: " << parser.value(*option) << Qt::endl;
            return 2;
        }
        delay = TDelay{command, ms};
    }

    // Declared ahead of the instrument and the terminal, hence destroyed after them, because the
    // slots below keep a reference to it. Each line ends in Qt::endl, which flushes, so a script
    // reading a pipe gets it at once.
    QTextStream out(stdout);
    if (parser.isSet(http_opt)) {
        bool ok = false;
        const uint port = parser.value(http_opt).toUInt(&ok, 10);
        if (!ok || port > 65535) {
            err << "bad port: " << parser.value(http_opt) << Qt::endl;
            return 2;
        }
        FakeHttpBridge bridge(model);
        if (!bridge.listen(quint16(port))) {
            err << "cannot listen on 127.0.0.1:" << port << Qt::endl;
            return 1;
        }
        // The bridge hands over its instrument through this callback, so the delay is copied into
        // the lambda rather than applied here.
        bridge.withInstrument([delay](FakeInstrument& instrument) { delay.apply(instrument); });
        // Printed after listen() has succeeded, and from the bridge's address rather than the port
        // option, as port 0 does not tell which port was taken.
        out << "http: " << bridge.address() << "  (" << model.family << " type " << model.type
            << (model.bootloader ? " bootloader" : "") << ", id " << model.idText() << ", firmware "
            << model.firmwareText() << ")" << Qt::endl;
        return app.exec();
    }

    FakeInstrument instrument(model);
    // Done before the terminal is opened, so that no host can send a request ahead of the hold.
    delay.apply(instrument);
    // The network analyzer sweeps its built-in test circuit.
    if (FakeWbqSweep* sweep = instrument.wbqSweep()) {
        QObject::connect(sweep, &FakeWbqSweep::signalRequestRefused, [&out](FakeWbqSweep::Refusal why) {
            out << "scan request refused: " << QMetaEnum::fromType<FakeWbqSweep::Refusal>().valueToKey(int(why))
                << Qt::endl;
        });
    }
    // The spectrum analyzer sweeps its known spectrum and follows its generator.
    if (FakeKhmSweep* sweep = instrument.khmSweep()) {
        QObject::connect(sweep, &FakeKhmSweep::signalRequestRefused, [&out](FakeKhmSweep::Refusal why) {
            out << "request refused: " << QMetaEnum::fromType<FakeKhmSweep::Refusal>().valueToKey(int(why))
                << Qt::endl;
        });
    }
    // The reflectometer sweeps its circuit and serves its calibration slots.
    if (FakeJnxSweep* jnx = instrument.jnxSweep()) {
        QObject::connect(jnx, &FakeJnxSweep::signalRequestRefused, [&out](const FakeJnxSweep::Request& request) {
            out << "request refused: " << request.toString() << Qt::endl;
        });
    }
    // Declared after the instrument it points to, so it is destroyed first.
    FakeInstrumentPty pty(&instrument);
    // Connected before open(), so that a path announced during that call is printed too. The model
    // is read from the instrument at each signal, not from the local copy, so the line shows the
    // state at that moment.
    QObject::connect(&pty, &FakeInstrumentPty::signalPlugged, [&out, &instrument](const QString& path) {
        const FakeDeviceModel& m = instrument.model();
        out << "pty: " << path << "  (" << m.family << " type " << m.type << (m.bootloader ? " bootloader" : "")
            << ", id " << m.idText() << ", firmware " << m.firmwareText() << ")" << Qt::endl;
    });
    // Like the real instrument, a restart drops the port and brings up a new
    // one, a moment after the acknowledgement so that the host can read it.
    QObject::connect(&instrument, &FakeInstrument::signalRebooted, &pty,
                     [&pty] { QTimer::singleShot(REBOOT_DELAY_MS, &pty, [&pty] { pty.replug(); }); });
    QObject::connect(&instrument, &FakeInstrument::signalFirmwareImageComplete, [&out, &instrument] {
        out << "firmware image received: " << instrument.firmwareUpdate().image().size() << " bytes" << Qt::endl;
    });
    if (!pty.open()) {
        err << "cannot create a pseudo-terminal: " << pty.errorString() << Qt::endl;
        return 1;
    }
    return app.exec();
}
