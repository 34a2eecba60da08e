/*
 * Writes and reads a binary calibration in one fixed order: head, device id, fixed block, tail.
 * write() and read() own that order, the virtual hooks supply the head and tail, and the fixed
 * block calls back into writePoint() and readPoint() for its points. The fields carry no names or
 * markers here, so a change in one direction needs the same change in the other.
 */
#include "AWBQCalibFormatStratBin.h"

#include "WBQCalibBinLayout.h"
#include "core/common/ZAssert.h"
#include "core/managers/MDevice.h"
#include "core/services/WBQ/cal/WBQCalibData.h"

#include <QFileDevice>
#include <memory>

namespace ZData {
namespace WBQ {
namespace CAL {
namespace Formats {

AWBQCalibFormatStratBin::AWBQCalibFormatStratBin(const QString& tag)
    : _tag(tag)
{
}

AWBQCalibFormatStratBin::~AWBQCalibFormatStratBin() {}

QString AWBQCalibFormatStratBin::tag() const
{
    return _tag;
}

bool AWBQCalibFormatStratBin::write(QIODevice* device, WBQCalibData* calib_data)
{
    if (!Z_ASSERT_PTR(device) || !Z_ASSERT_PTR(calib_data))
        return false;
    QDataStream stream(device);
    WBQCalibBinLayout::setUpStream(stream);
    writeHead(stream, *calib_data);
    stream << ZData::MDevice::instance()->deviceInfo().id;
    WBQCalibBinLayout::writeFixedBlock(stream, *calib_data, *this);
    writeTail(stream, *calib_data);
    return stream.status() == QDataStream::Ok;
}

WBQCalibData* AWBQCalibFormatStratBin::read(QIODevice* device)
{
    if (!Z_ASSERT_PTR(device))
        return nullptr;
    QDataStream stream(device);
    WBQCalibBinLayout::setUpStream(stream);

    // Held by the unique_ptr so that each refusal below frees the half-filled calibration;
    // release() hands it to the caller only at the end.
    auto calib_data = std::make_unique<WBQCalibData>();
    if (!readHead(stream, *calib_data))
        return nullptr;
    QString device_id;
    stream >> device_id;
    // Completeness comes first: a file that ends inside the id is then reported as truncated, not
    // as one from another device.
    if (!WBQCalibBinLayout::checkComplete(stream, tag()) || !WBQCalibBinLayout::checkDeviceId(device_id, tag()))
        return nullptr;
    if (!WBQCalibBinLayout::readFixedBlock(stream, *calib_data, *this, tag()))
        return nullptr;
    readTail(stream, *calib_data);
    // readFixedBlock() does not look at the stream status, so this check covers both the block and
    // the tail.
    if (!WBQCalibBinLayout::checkComplete(stream, tag()))
        return nullptr;

    if (auto* file = qobject_cast<QFileDevice*>(device))
        calib_data->setLoadedFile(file->fileName());
    return calib_data.release();
}

void AWBQCalibFormatStratBin::writePoint(QDataStream& stream, const point& value)
{
    stream << value.real() << value.imag();
}

void AWBQCalibFormatStratBin::readPoint(QDataStream& stream, point& value)
{
    float re = 0.0f;
    float im = 0.0f;
    stream >> re >> im;
    value = point(re, im);
}

} // namespace Formats
} // namespace CAL
} // namespace WBQ
} // namespace ZData
