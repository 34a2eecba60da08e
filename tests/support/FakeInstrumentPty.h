#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QSocketNotifier;

namespace TestSupport {

class FakeInstrument;

// Serves a FakeInstrument on a pseudo-terminal, as an instrument on a USB
// virtual serial port: the host opens slavePath() with QSerialPort, the
// fake reads and writes the master side. close() is pulling the cable;
// open() again (or replug()) gives a fresh terminal with the same device.
//
// The fake keeps a descriptor of the slave open itself, so the master does
// not report a hang-up each time the host closes its port.
class FakeInstrumentPty : public QObject {
    Q_OBJECT
public:
    explicit FakeInstrumentPty(FakeInstrument* instrument, QObject* parent = nullptr);
    ~FakeInstrumentPty() override;

    // Plugs in: creates the terminal. False with errorString() on failure.
    bool open();
    // Unplugs: the host's open port sees its device vanish.
    void close();
    bool replug();

    bool isOpen() const { return _master >= 0; }
    // The terminal for QSerialPort ("/dev/pts/N"); empty while unplugged.
    QString slavePath() const { return _slave_path; }
    QString errorString() const { return _error; }

signals:
    void signalPlugged(const QString& slave_path);
    void signalUnplugged();

private:
    void slotReadMaster();
    void slotWriteMaster();
    void slotInstrumentWrote(const QByteArray& bytes);
    void flush();
    bool fail(const QString& what);

    QPointer<FakeInstrument> _instrument;
    int _master = -1;
    int _slave = -1;
    QSocketNotifier* _read_notifier = nullptr;
    QSocketNotifier* _write_notifier = nullptr;
    QByteArray _out;
    QString _slave_path;
    QString _error;
};

} // namespace TestSupport
