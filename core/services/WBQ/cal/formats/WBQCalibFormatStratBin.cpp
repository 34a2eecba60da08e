#include "WBQCalibFormatStratBin.h"

#include "WBQCalibBinLayout.h"
#include "core/common/EnumPrinter.h"
#include "core/common/TVersion.h"
#include "core/common/ZConstants.h"
#include "core/services/WBQ/cal/WBQCalibData.h"

namespace ZData {
namespace WBQ {
namespace CAL {
namespace Formats {

namespace {

QString formatTag()
{
    return QString(ZCore::Constants::EXT_CALIB).toUpper();
}

QString moduleCode()
{
    return ZCore::EnumPrinter<ZData::EDeviceClasses>::toString(ZData::EDeviceClasses::VNA_WBQ).toUpper();
}

} // namespace

WBQCalibFormatStratBin::WBQCalibFormatStratBin()
    : AWBQCalibFormatStratBin(QStringLiteral("WBQCalibFormatStratBin"))
{
}

void WBQCalibFormatStratBin::writeHead(QDataStream& stream, const WBQCalibData& calib_data)
{
    stream << formatTag() << moduleCode() << calib_data.getVersion().toString();
}

bool WBQCalibFormatStratBin::readHead(QDataStream& stream, WBQCalibData& calib_data)
{
    QString format;
    stream >> format;
    if (!WBQCalibBinLayout::checkComplete(stream, tag()))
        return false;
    if (format != formatTag()) {
        WBQCalibBinLayout::report(
            tag(), qtTrId("ql_err_calib_wrong_format").arg(formatTag(), WBQCalibBinLayout::printable(format)));
        return false;
    }

    QString module;
    stream >> module;
    if (!WBQCalibBinLayout::checkComplete(stream, tag()))
        return false;
    if (module != moduleCode()) {
        WBQCalibBinLayout::report(
            tag(), qtTrId("ql_err_calib_wrong_module").arg(moduleCode(), WBQCalibBinLayout::printable(module)));
        return false;
    }

    QString version;
    stream >> version;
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
