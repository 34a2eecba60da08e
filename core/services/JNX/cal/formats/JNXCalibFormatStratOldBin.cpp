#include "JNXCalibFormatStratOldBin.h"

#include "JNXCalibBinLayout.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Path.h"
#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/WBQ/cal/formats/WBQCalibBinLayout.h"

#include <QFileDevice>
#include <memory>

namespace ZData {
namespace JNX {
namespace CAL {
namespace Formats {

using ZData::WBQ::CAL::Formats::WBQCalibBinLayout;

JNXCalibFormatStratOldBin::JNXCalibFormatStratOldBin() {}

JNXCalibFormatStratOldBin::~JNXCalibFormatStratOldBin() {}

QString JNXCalibFormatStratOldBin::tag() const
{
    static const QString the_tag = QStringLiteral("JNXCalibFormatStratOldBin");
    return the_tag;
}

bool JNXCalibFormatStratOldBin::write(QIODevice* file, JNXCalibData*)
{
    auto* opened = qobject_cast<QFileDevice*>(file);
    const QString suffix = opened ? ZCore::UtilityModules::Path::suffix(opened->fileName()) : QString();
    WBQCalibBinLayout::report(tag(), qtTrId("ql_err_calib_save_unsupported_file_format") + suffix);
    return false;
}

JNXCalibData* JNXCalibFormatStratOldBin::read(QIODevice* file)
{
    if (!Z_ASSERT_PTR(file))
        return nullptr;
    QDataStream stream(file);
    WBQCalibBinLayout::setUpStream(stream);
    QString device_id;
    stream >> device_id;
    if (!JNXCalibBinLayout::checkComplete(stream, *file, tag())
        || !WBQCalibBinLayout::checkDeviceId(device_id, tag()))
        return nullptr;

    auto calib_data = std::make_unique<JNXCalibData>();
    if (!JNXCalibBinLayout::readFixedBlock(stream, *calib_data, *this, tag())
        || !JNXCalibBinLayout::checkComplete(stream, *file, tag()))
        return nullptr;
    if (auto* opened = qobject_cast<QFileDevice*>(file))
        calib_data->setLoadedFile(*opened);
    return calib_data.release();
}

void JNXCalibFormatStratOldBin::writePoint(QDataStream& stream, const point& value)
{
    stream << value.real() << value.imag();
}

void JNXCalibFormatStratOldBin::readPoint(QDataStream& stream, point& value)
{
    float re = 0.0f;
    float im = 0.0f;
    stream >> re >> im;
    value = point(re, im);
}

} // namespace Formats
} // namespace CAL
} // namespace JNX
} // namespace ZData
