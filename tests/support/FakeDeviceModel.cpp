#include "FakeDeviceModel.h"

#include "FakeCommands.h"

namespace TestSupport {

namespace {

bool parseTriple(const QString& text, QChar separator, std::array<quint32, 3>& out)
{
    const QStringList parts = text.split(separator);
    if (parts.size() != 3)
        return false;
    std::array<quint32, 3> values{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[size_t(i)] = parts[i].toUInt(&ok, 10);
        if (!ok)
            return false;
    }
    out = values;
    return true;
}

} // namespace

quint16 FakeDeviceModel::fulltype() const
{
    return quint16((type & 0x0FFF) | (bootloader ? FakeCommands::BOOTLOADER_FLAG : 0));
}

QString FakeDeviceModel::idText() const
{
    return QStringLiteral("%1-%2-%3").arg(id[0]).arg(id[1]).arg(id[2]);
}

QString FakeDeviceModel::firmwareText() const
{
    return QStringLiteral("%1.%2.%3").arg(firmware[0]).arg(firmware[1]).arg(firmware[2]);
}

bool FakeDeviceModel::setIdText(const QString& text)
{
    return parseTriple(text, QLatin1Char('-'), id);
}

bool FakeDeviceModel::setFirmwareText(const QString& text)
{
    return parseTriple(text, QLatin1Char('.'), firmware);
}

// Ids look like the 96-bit unique ids of the instruments' microcontrollers.
// Firmware versions are the lowest each type accepts, so a preset passes
// the start-up check exactly at the limit.

FakeDeviceModel FakeDeviceModel::wbq()
{
    FakeDeviceModel m;
    m.family = QStringLiteral("wbq");
    m.id = {3538992u, 858927109u, 909654832u};
    m.type = 100;
    m.firmware = {1, 2, 3};
    m.options = QStringLiteral("SR=1000000,8800000000;PR=4;BW=0.1,1,10,100");
    return m;
}

FakeDeviceModel FakeDeviceModel::jnx()
{
    FakeDeviceModel m;
    m.family = QStringLiteral("jnx");
    m.id = {2883634u, 825375304u, 943011127u};
    m.type = 8;
    m.firmware = {2, 2, 0};
    m.options = QStringLiteral("SR=1000000,3000000000;PR=8;BW=1,10,100");
    return m;
}

FakeDeviceModel FakeDeviceModel::khm()
{
    FakeDeviceModel m;
    m.family = QStringLiteral("khm");
    m.id = {4128821u, 892745553u, 875968053u};
    m.type = 104;
    m.firmware = {1, 2, 1};
    // -14 dBm is the one generator output usable above 6.2 GHz.
    m.options = QStringLiteral(
        "SR=24000000,12000000000;PC=1000;BW=10,30,100,300,1000;RFI=0,10,20,30;RFO=0,-4,-8,-14;MSCAN=1");
    return m;
}

FakeDeviceModel FakeDeviceModel::myb()
{
    FakeDeviceModel m;
    m.family = QStringLiteral("myb");
    m.id = {1966128u, 808661297u, 842019380u};
    m.type = 140;
    m.firmware = {1, 0, 0};
    // The sensor family has no device parameters to report.
    m.options = QString();
    return m;
}

std::optional<FakeDeviceModel> FakeDeviceModel::preset(const QString& family)
{
    const QString name = family.toLower();
    if (name == QLatin1String("wbq"))
        return wbq();
    if (name == QLatin1String("jnx"))
        return jnx();
    if (name == QLatin1String("khm"))
        return khm();
    if (name == QLatin1String("myb"))
        return myb();
    return std::nullopt;
}

QStringList FakeDeviceModel::presetNames()
{
    return {QStringLiteral("wbq"), QStringLiteral("jnx"), QStringLiteral("khm"), QStringLiteral("myb")};
}

} // namespace TestSupport
