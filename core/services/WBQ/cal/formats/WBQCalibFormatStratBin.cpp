#include "WBQCalibFormatStratBin.h"

#include "WBQCalibBinLayout.h"
#include "core/common/EnumPrinter.h"
#include "core/common/TVersion.h"
#include "core/common/ZAssert.h"
#include "core/common/ZConstants.h"
#include "core/managers/MDevice.h"
#include "core/services/WBQ/cal/WBQCalibData.h"

#include <QFileDevice>
#include <memory>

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

bool WBQCalibFormatStratBin::write(QIODevice* device, WBQCalibData* calib_data)
{
    if (!Z_ASSERT_PTR(device) || !Z_ASSERT_PTR(calib_data))
        return false;
    QDataStream stream(device);
    WBQCalibBinLayout::setUpStream(stream);
    stream << formatTag() << moduleCode() << calib_data->getVersion().toString()
           << ZData::MDevice::instance()->deviceInfo().id;
    WBQCalibBinLayout::writeFixedBlock(stream, *calib_data, *this);
    stream << calib_data->getDescription();
    return stream.status() == QDataStream::Ok;
}

WBQCalibData* WBQCalibFormatStratBin::read(QIODevice* device)
{
    if (!Z_ASSERT_PTR(device))
        return nullptr;
    QDataStream stream(device);
    WBQCalibBinLayout::setUpStream(stream);

    QString format;
    stream >> format;
    if (!WBQCalibBinLayout::checkComplete(stream, tag()))
        return nullptr;
    if (format != formatTag()) {
        WBQCalibBinLayout::report(
            tag(), qtTrId("ql_err_calib_wrong_format").arg(formatTag(), WBQCalibBinLayout::printable(format)));
        return nullptr;
    }

    QString module;
    stream >> module;
    if (!WBQCalibBinLayout::checkComplete(stream, tag()))
        return nullptr;
    if (module != moduleCode()) {
        WBQCalibBinLayout::report(
            tag(), qtTrId("ql_err_calib_wrong_module").arg(moduleCode(), WBQCalibBinLayout::printable(module)));
        return nullptr;
    }

    QString version;
    QString device_id;
    stream >> version >> device_id;
    if (!WBQCalibBinLayout::checkComplete(stream, tag()) || !WBQCalibBinLayout::checkDeviceId(device_id, tag()))
        return nullptr;

    auto calib_data = std::make_unique<WBQCalibData>();
    calib_data->setVersion(ZCore::TVersion(version));
    if (!WBQCalibBinLayout::readFixedBlock(stream, *calib_data, *this, tag()))
        return nullptr;
    QString description;
    stream >> description;
    if (!WBQCalibBinLayout::checkComplete(stream, tag()))
        return nullptr;
    calib_data->setDescription(description);

    if (auto* file = qobject_cast<QFileDevice*>(device))
        calib_data->setLoadedFile(file->fileName());
    return calib_data.release();
}

void WBQCalibFormatStratBin::writePoint(QDataStream& stream, const point& value)
{
    stream << value.real() << value.imag();
}

void WBQCalibFormatStratBin::readPoint(QDataStream& stream, point& value)
{
    float re = 0.0f;
    float im = 0.0f;
    stream >> re >> im;
    value = point(re, im);
}

QString WBQCalibFormatStratBin::tag() const
{
    static const QString the_tag = QStringLiteral("WBQCalibFormatStratBin");
    return the_tag;
}

} // namespace Formats
} // namespace CAL
} // namespace WBQ
} // namespace ZData
