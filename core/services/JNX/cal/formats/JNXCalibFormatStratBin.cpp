#include "JNXCalibFormatStratBin.h"

#include "core/common/TVersion.h"

namespace ZData {
namespace JNX {
namespace CAL {
namespace Formats {

JNXCalibFormatStratBin::JNXCalibFormatStratBin()
    : TCalibFormatStratBin(QStringLiteral("JNXCalibFormatStratBin"))
{
}

JNXCalibFormatStratBin::~JNXCalibFormatStratBin() {}

void JNXCalibFormatStratBin::writeHead(QDataStream& stream, const JNXCalibData& calib_data)
{
    writeHeadTexts(stream, ZData::EDeviceClasses::VNA_JNX, calib_data.getVersion().toString());
}

bool JNXCalibFormatStratBin::readHead(QDataStream& stream, JNXCalibData&)
{
    QString version;
    return readHeadTexts(stream, ZData::EDeviceClasses::VNA_JNX, version);
}

void JNXCalibFormatStratBin::writeTail(QDataStream& stream, const JNXCalibData& calib_data)
{
    // A null description would be written as a null text; the layout holds an
    // empty one.
    const QString description = calib_data.getDescription();
    stream << (description.isNull() ? QString(QLatin1String("")) : description);
}

void JNXCalibFormatStratBin::readTail(QDataStream& stream, JNXCalibData& calib_data)
{
    QString description;
    stream >> description;
    calib_data.setDescription(description);
}

} // namespace Formats
} // namespace CAL
} // namespace JNX
} // namespace ZData
