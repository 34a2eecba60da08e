/*
 * Checks how SerialTransport reacts to the events of a serial port, without opening one: the tests
 * call its slots directly and read the state and the recorded signals. Errors must move it to
 * CONNECTION_ERROR and be emitted as text, while NoError and incoming data must leave the state
 * alone.
 */
#include "core/managers/dm/transport/SerialTransport.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

using ZData::Transport::SerialTransport;

class TestSerialTransport : public QObject {
    Q_OBJECT
private slots:
    // The error travels as int, which lets the last row hold 77, a number outside the enum; it
    // must fall back to the text of UnknownError.
    void errorSetsErrorStateAndEmitsItsText_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("not found") << int(QSerialPort::DeviceNotFoundError) << "Device not found";
        QTest::newRow("permission") << int(QSerialPort::PermissionError) << "Permission denied";
        QTest::newRow("open") << int(QSerialPort::OpenError) << "Failed to open port";
        QTest::newRow("parity") << int(QSerialPort::ParityError) << "Parity error";
        QTest::newRow("framing") << int(QSerialPort::FramingError) << "Framing error";
        QTest::newRow("break") << int(QSerialPort::BreakConditionError) << "Break condition detected";
        QTest::newRow("write") << int(QSerialPort::WriteError) << "Write error";
        QTest::newRow("read") << int(QSerialPort::ReadError) << "Read error";
        QTest::newRow("resource") << int(QSerialPort::ResourceError) << "Resource error";
        QTest::newRow("unsupported") << int(QSerialPort::UnsupportedOperationError) << "Unsupported operation";
        QTest::newRow("unknown") << int(QSerialPort::UnknownError) << "Unknown error";
        QTest::newRow("timeout") << int(QSerialPort::TimeoutError) << "Timeout";
        QTest::newRow("not open") << int(QSerialPort::NotOpenError) << "Port not open";
        QTest::newRow("out of range") << 77 << "Unknown error";
    }
    void errorSetsErrorStateAndEmitsItsText()
    {
        QFETCH(int, error);
        QFETCH(QString, text);
        SerialTransport transport;
        QSignalSpy errors(&transport, &SerialTransport::signalError);
        transport.slotErrorOccurred(QSerialPort::SerialPortError(error));
        QCOMPARE(transport.state(), SerialTransport::CONNECTION_ERROR);
        // Has to stand before the next line: first() on an empty list is not allowed, and a failed
        // QCOMPARE leaves the test.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), text);
    }

    // NoError is an ordinary value of the enum, so the slot has to filter it out; otherwise a
    // healthy transport would end in CONNECTION_ERROR.
    void noErrorChangesNothing()
    {
        SerialTransport transport;
        QSignalSpy errors(&transport, &SerialTransport::signalError);
        transport.slotErrorOccurred(QSerialPort::NoError);
        QCOMPARE(transport.state(), SerialTransport::DISCONNECTED);
        QCOMPARE(errors.size(), 0);
    }

    // Being in CONNECTION_ERROR already does not silence the next error: two calls give two
    // signals, and the state stays.
    void everyErrorIsReported()
    {
        SerialTransport transport;
        QSignalSpy errors(&transport, &SerialTransport::signalError);
        transport.slotErrorOccurred(QSerialPort::ReadError);
        transport.slotErrorOccurred(QSerialPort::ResourceError);
        QCOMPARE(errors.size(), 2);
        QCOMPARE(transport.state(), SerialTransport::CONNECTION_ERROR);
    }

    // The slot only passes the notice on. It emits even with no port open and does not treat
    // arriving data as proof of a connection, so the state remains DISCONNECTED.
    void readyReadOnlySignalsData()
    {
        SerialTransport transport;
        QSignalSpy data(&transport, &SerialTransport::signalDataReady);
        transport.slotReadyRead();
        QCOMPARE(data.size(), 1);
        QCOMPARE(transport.state(), SerialTransport::DISCONNECTED);
    }
};

TESSALY_TEST_CLASS(TestSerialTransport)
#include "tst_SerialTransport.moc"
