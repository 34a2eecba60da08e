/*
 * Fills the head and tail hooks of the shared binary layout with the device class, the version and
 * the description. Each write hook and its read hook have to keep the same fields in the same
 * order.
 */
#include "WBQCalibFormatStratBin.h"

#include "core/common/TVersion.h"

namespace ZData {
namespace WBQ {
namespace CAL {
namespace Formats {

WBQCalibFormatStratBin::WBQCalibFormatStratBin()
    : TCalibFormatStratBin(QStringLiteral("WBQCalibFormatStratBin"))
{
}

void WBQCalibFormatStratBin::writeHead(QDataStream& stream, const WBQCalibData& calib_data)
{
    writeHeadTexts(stream, ZData::EDeviceClasses::VNA_WBQ, calib_data.getVersion().toString());
}

bool WBQCalibFormatStratBin::readHead(QDataStream& stream, WBQCalibData& calib_data)
{
    QString version;
    // The version is set only once the head has been accepted; a refusal returns before the
    // calibration is touched.
    if (!readHeadTexts(stream, ZData::EDeviceClasses::VNA_WBQ, version))
        return false;
    calib_data.setVersion(ZCore::TVersion(version));
    return true;
}

void WBQCalibFormatStratBin::writeTail(QDataStream& stream, const WBQCalibData& calib_data)
{
    stream << calib_data.getDescription();
}

void WBQCalibFormatStratBin::readTail(QDataStream& stream, WBQCalibData& calib_data)
{
    QString description;
    stream >> description;
    calib_data.setDescription(description);
}

} // namespace Formats
} // namespace CAL
} // namespace WBQ
} // namespace ZData
