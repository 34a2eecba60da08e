#pragma once

#include <QSerialPort>
#include <QString>

namespace ZData {
namespace DM {

// Line settings of a serial port; the numbers hold the values of the
// QSerialPort enums. The defaults are the instrument's line.
struct TPortSettings {
    QString portName;
    int baudRate = 115200;
    int dataBits = QSerialPort::Data8;
    int parity = QSerialPort::NoParity;
    int stopBits = QSerialPort::OneStop;
    int flowControl = QSerialPort::NoFlowControl;
};

} // namespace DM
} // namespace ZData
