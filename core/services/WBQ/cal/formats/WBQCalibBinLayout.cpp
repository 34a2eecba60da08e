/*
 * Moves the block common to the binary calibration files between a stream and a calibration, and
 * words the messages for refused files. The loops run to the array capacities and not to the
 * ranges' point counts, which keeps the block the same size in each file. setUpStream() has to run
 * before the first field, since it sets the byte order and float width the sizes rely on. The two
 * check functions report their own failure, so a caller only has to stop on false.
 */
#include "WBQCalibBinLayout.h"

#include "core/common/IFormatScanReplyBin.h"
#include "core/common/modules/DataStreamSetup.h"
#include "core/common/modules/Dialogs.h"
#include "core/managers/MDevice.h"
#include "core/services/WBQ/cal/WBQCalibData.h"

#include <QDebug>

namespace ZData {
namespace WBQ {
namespace CAL {
namespace Formats {

namespace {

constexpr int kMaxShownText = 80;

void writeRange(QDataStream& stream, const WBQCalibRange* range)
{
    // A missing range is written as zeros in the same 18 bytes, so the fields after it keep their
    // place.
    stream << qint64(range ? range->getStart() : 0) << qint64(range ? range->getStop() : 0)
           << qint16(range ? range->getPoints() : 0);
}

} // namespace

void WBQCalibBinLayout::setUpStream(QDataStream& stream)
{
    ZCore::UtilityModules::Generics::setByteOrder(stream, QDataStream::LittleEndian);
    ZCore::UtilityModules::Generics::setSinglePrecision(stream);
}

void WBQCalibBinLayout::writeFixedBlock(QDataStream& stream, const WBQCalibData& calib_data,
                                        ZCore::IFormatScanReplyBin& codec)
{
    stream << qint8(calib_data.getBandwidthIdx()) << qint8(calib_data.getCalibrationType());
    writeRange(stream, calib_data.getRange(WBQCalibData::RANGE_S11));
    writeRange(stream, calib_data.getRange(WBQCalibData::RANGE_S21));

    // Every record is written, whatever the ranges' point counts.
    for (int i = 0; i < int(maxScanPoints); ++i) {
        // The standards are interleaved point by point: open, short, load and through of point 0,
        // then of point 1. readFixedBlock() lists its arrays in the same order.
        codec.writePoint(stream, calib_data.getOpen()[i]);
        codec.writePoint(stream, calib_data.getShort()[i]);
        codec.writePoint(stream, calib_data.getLoad()[i]);
        codec.writePoint(stream, calib_data.getThrough()[i]);
    }
    const WBQCalibVCO& vco = calib_data.getVCO();
    for (int i = 0; i < WBQCalibVCO::POINTS_CAPACITY; ++i)
        stream << vco.secondTable()[i] << vco.firstTable()[i];
}

bool WBQCalibBinLayout::readFixedBlock(QDataStream& stream, WBQCalibData& calib_data,
                                       ZCore::IFormatScanReplyBin& codec, const QString& tag)
{
    qint8 bw_idx = 0;
    qint8 calib_type = 0;
    stream >> bw_idx >> calib_type;
    // The cast back through quint8 restores values above 127: an index of 200 travels as -56 and
    // becomes 200 again.
    calib_data.setBandwidthIdx(quint8(bw_idx));
    calib_data.setCalibrationType(EWBQCalibrationType(quint8(calib_type)));

    for (const quint16 channel : {WBQCalibData::RANGE_S11, WBQCalibData::RANGE_S21}) {
        qint64 start = 0;
        qint64 stop = 0;
        qint16 points = 0;
        // After the end of the stream these reads give 0, and 0 points passes the limit below. A
        // true result therefore does not show that the data was complete.
        stream >> start >> stop >> points;
        // The arrays hold maxScanPoints entries and the corrections index them
        // by the grid; a larger grid is no calibration of this system.
        if (quint16(points) > maxScanPoints) {
            report(tag, qtTrId("ql_err_calib_too_many_points").arg(quint16(points)).arg(maxScanPoints));
            return false;
        }
        WBQCalibRange* range = calib_data.getRange(channel);
        // The fields are already off the stream here, so a missing range drops its values without
        // shifting what follows.
        if (range)
            range->setRange(quint64(start), quint64(stop), quint16(points));
    }
    qInfo().noquote() << tag << ">> got calib header: " + calib_data.toString();

    using TValue = WBQCalibData::TValue;
    TValue* arrays[] = {calib_data.standardArray(WBQCalibData::ARRAY_OPEN),
                        calib_data.standardArray(WBQCalibData::ARRAY_SHORT),
                        calib_data.standardArray(WBQCalibData::ARRAY_LOAD),
                        calib_data.standardArray(WBQCalibData::ARRAY_THROUGH)};
    for (int i = 0; i < int(maxScanPoints); ++i) {
        for (TValue* array : arrays)
            codec.readPoint(stream, array[i]);
    }
    WBQCalibVCO& vco = calib_data.getVCO();
    for (int i = 0; i < WBQCalibVCO::POINTS_CAPACITY; ++i)
        stream >> vco.secondTable()[i] >> vco.firstTable()[i];
    return true;
}

bool WBQCalibBinLayout::checkDeviceId(const QString& file_device_id, const QString& tag)
{
    const QString device_id = ZData::MDevice::instance()->deviceInfo().id;
    if (file_device_id == device_id)
        return true;
    // Both texts go into one arg() call: a "%1" inside the file's id is then not taken for a
    // placeholder, as it could be with chained calls.
    report(tag, qtTrId("ql_err_calib_wrong_device").arg(device_id, printable(file_device_id)));
    return false;
}

bool WBQCalibBinLayout::checkComplete(const QDataStream& stream, const QString& tag)
{
    if (stream.status() == QDataStream::Ok)
        return true;
    report(tag, qtTrId("ql_err_calib_file_truncated"));
    return false;
}

void WBQCalibBinLayout::report(const QString& tag, const QString& message)
{
    ZCore::UtilityModules::Dialogs::warning(tag + QStringLiteral(" >> ") + message);
}

QString WBQCalibBinLayout::printable(const QString& text)
{
    QString shown = text.left(kMaxShownText);
    for (QChar& c : shown) {
        // Surrogate halves do not count as printable, so a character outside the basic plane shows
        // as two question marks.
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    // Replacing characters keeps the length, so the sizes differ only after a cut: 100 characters
    // become 80 and the dots.
    if (text.size() > shown.size())
        shown += QStringLiteral("...");
    return shown;
}

} // namespace Formats
} // namespace CAL
} // namespace WBQ
} // namespace ZData
