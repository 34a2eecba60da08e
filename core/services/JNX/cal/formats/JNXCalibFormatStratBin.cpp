#include "JNXCalibFormatStratBin.h"

#include "JNXCalibBinLayout.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/common/ZConstants.h"
#include "core/managers/MDevice.h"
#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/WBQ/cal/formats/WBQCalibBinLayout.h"

#include <QFileDevice>
#include <memory>

namespace ZData {
namespace JNX {
namespace CAL {
namespace Formats {

using ZData::WBQ::CAL::Formats::WBQCalibBinLayout;

namespace {

QString formatText()
{
    return QString(ZCore::Constants::EXT_CALIB).toUpper();
}

QString moduleText()
{
    return ZCore::EnumPrinter<ZData::EDeviceClasses>::toString(ZData::EDeviceClasses::VNA_JNX).toUpper();
}

// Reads one text and compares it with the expected one; a mismatch is
// reported with the message id (%1 expected, %2 read).
bool readExpectedText(QDataStream& stream, const QIODevice& file, const QString& expected, const char* message_id,
                      const QString& tag)
{
    QString text;
    stream >> text;
    if (!JNXCalibBinLayout::checkComplete(stream, file, tag))
        return false;
    if (text == expected)
        return true;
    WBQCalibBinLayout::report(tag, qtTrId(message_id).arg(expected, WBQCalibBinLayout::printable(text)));
    return false;
}

} // namespace

JNXCalibFormatStratBin::JNXCalibFormatStratBin() {}

JNXCalibFormatStratBin::~JNXCalibFormatStratBin() {}

QString JNXCalibFormatStratBin::tag() const
{
    static const QString the_tag = QStringLiteral("JNXCalibFormatStratBin");
    return the_tag;
}

bool JNXCalibFormatStratBin::write(QIODevice* file, JNXCalibData* calib_data)
{
    if (!Z_ASSERT_PTR(file) || !Z_ASSERT_PTR(calib_data))
        return false;
    QDataStream stream(file);
    WBQCalibBinLayout::setUpStream(stream);
    // A null description would be written as a null text; the layout holds an
    // empty one.
    const QString description = calib_data->getDescription();
    stream << formatText() << moduleText() << calib_data->getVersion().toString()
           << ZData::MDevice::instance()->deviceInfo().id;
    JNXCalibBinLayout::writeFixedBlock(stream, *calib_data, *this);
    stream << (description.isNull() ? QString(QLatin1String("")) : description);
    return stream.status() == QDataStream::Ok;
}

JNXCalibData* JNXCalibFormatStratBin::read(QIODevice* file)
{
    if (!Z_ASSERT_PTR(file))
        return nullptr;
    QDataStream stream(file);
    WBQCalibBinLayout::setUpStream(stream);
    if (!readExpectedText(stream, *file, formatText(), "ql_err_calib_wrong_format", tag())
        || !readExpectedText(stream, *file, moduleText(), "ql_err_calib_wrong_module", tag()))
        return nullptr;
    QString version;
    QString device_id;
    stream >> version >> device_id;
    if (!JNXCalibBinLayout::checkComplete(stream, *file, tag())
        || !WBQCalibBinLayout::checkDeviceId(device_id, tag()))
        return nullptr;

    auto calib_data = std::make_unique<JNXCalibData>();
    if (!JNXCalibBinLayout::readFixedBlock(stream, *calib_data, *this, tag()))
        return nullptr;
    QString description;
    stream >> description;
    if (!JNXCalibBinLayout::checkComplete(stream, *file, tag()))
        return nullptr;
    calib_data->setDescription(description);
    if (auto* opened = qobject_cast<QFileDevice*>(file))
        calib_data->setLoadedFile(*opened);
    return calib_data.release();
}

void JNXCalibFormatStratBin::writePoint(QDataStream& stream, const point& value)
{
    stream << value.real() << value.imag();
}

void JNXCalibFormatStratBin::readPoint(QDataStream& stream, point& value)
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
