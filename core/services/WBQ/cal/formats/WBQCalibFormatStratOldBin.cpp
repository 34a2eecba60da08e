#include "WBQCalibFormatStratOldBin.h"

#include "WBQCalibBinLayout.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Path.h"
#include "core/services/WBQ/cal/WBQCalibData.h"

#include <QFileDevice>
#include <memory>

namespace ZData {
namespace WBQ {
namespace CAL {
namespace Formats {

bool WBQCalibFormatStratOldBin::write(QIODevice* device, WBQCalibData* calib_data)
{
    Q_UNUSED(calib_data);
    auto* file = qobject_cast<QFileDevice*>(device);
    const QString suffix = file ? ZCore::UtilityModules::Path::suffix(file->fileName()) : QString();
    WBQCalibBinLayout::report(tag(), qtTrId("ql_err_calib_save_unsupported_file_format") + suffix);
    return false;
}

WBQCalibData* WBQCalibFormatStratOldBin::read(QIODevice* device)
{
    if (!Z_ASSERT_PTR(device))
        return nullptr;
    QDataStream stream(device);
    WBQCalibBinLayout::setUpStream(stream);

    QString device_id;
    stream >> device_id;
    if (!WBQCalibBinLayout::checkComplete(stream, tag()) || !WBQCalibBinLayout::checkDeviceId(device_id, tag()))
        return nullptr;

    // The version stays 1.0.0 and the description empty: the layout has neither.
    auto calib_data = std::make_unique<WBQCalibData>();
    if (!WBQCalibBinLayout::readFixedBlock(stream, *calib_data, *this, tag())
        || !WBQCalibBinLayout::checkComplete(stream, tag()))
        return nullptr;

    if (auto* file = qobject_cast<QFileDevice*>(device))
        calib_data->setLoadedFile(file->fileName());
    return calib_data.release();
}

void WBQCalibFormatStratOldBin::writePoint(QDataStream& stream, const point& value)
{
    stream << value.real() << value.imag();
}

void WBQCalibFormatStratOldBin::readPoint(QDataStream& stream, point& value)
{
    float re = 0.0f;
    float im = 0.0f;
    stream >> re >> im;
    value = point(re, im);
}

QString WBQCalibFormatStratOldBin::tag() const
{
    static const QString the_tag = QStringLiteral("WBQCalibFormatStratOldBin");
    return the_tag;
}

} // namespace Formats
} // namespace CAL
} // namespace WBQ
} // namespace ZData
