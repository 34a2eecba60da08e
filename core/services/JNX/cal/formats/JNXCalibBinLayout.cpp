#include "JNXCalibBinLayout.h"

#include "core/common/IFormatScanReplyBin.h"

#include <QDebug>
#include <QFileDevice>

namespace ZData {
namespace JNX {
namespace CAL {
namespace Formats {

void JNXCalibBinLayout::writeFixedBlock(QDataStream& stream, const JNXCalibData& calib_data,
                                        ZCore::IFormatScanReplyBin& codec)
{
    const JNXCalibData::TRange& range = calib_data.getRange();
    stream << qint8(calib_data.getBandwidthIdx()) << qint8(calib_data.getCalibrationType())
           << qint64(range.getStart()) << qint64(range.getStop()) << qint16(range.getPoints());
    // Every triple is written, whatever the range's point count.
    for (int i = 0; i < int(JNXCalibData::POINTS_CAPACITY); ++i) {
        codec.writePoint(stream, calib_data.getOpen()[i]);
        codec.writePoint(stream, calib_data.getShort()[i]);
        codec.writePoint(stream, calib_data.getLoad()[i]);
    }
    const JNXCalibVCO& vco = calib_data.getVCO();
    for (int i = 0; i < JNXCalibVCO::POINTS_CAPACITY; ++i)
        stream << vco.table0()[i] << vco.table1()[i];
}

bool JNXCalibBinLayout::readFixedBlock(QDataStream& stream, JNXCalibData& calib_data,
                                       ZCore::IFormatScanReplyBin& codec, const QString& tag)
{
    qint8 bw_idx = 0;
    qint8 calib_type = 0;
    qint64 start = 0;
    qint64 stop = 0;
    qint16 points = 0;
    stream >> bw_idx >> calib_type >> start >> stop >> points;
    // One point has no step, and the arrays hold the capacity only.
    if (points == 1 || points < 0 || points > qint16(JNXCalibData::POINTS_CAPACITY)) {
        report(tag, qtTrId("ql_err_calib_too_many_points").arg(points).arg(JNXCalibData::POINTS_CAPACITY));
        return false;
    }
    calib_data.setBandwidthIdx(quint8(bw_idx));
    calib_data.setCalibrationType(quint8(calib_type));
    calib_data.getRange().setRange(quint64(start), quint64(stop), quint16(points));
    qInfo().noquote() << tag << ">> got calib header: " + calib_data.headerText();

    using TValue = JNXCalibData::TValue;
    TValue* arrays[] = {calib_data.standardArray(quint8(EJNXCalibrationType::OPEN)),
                        calib_data.standardArray(quint8(EJNXCalibrationType::SHORT)),
                        calib_data.standardArray(quint8(EJNXCalibrationType::LOAD))};
    for (int i = 0; i < int(JNXCalibData::POINTS_CAPACITY); ++i) {
        for (TValue* array : arrays)
            codec.readPoint(stream, array[i]);
    }
    calib_data.getVCO().readPart(stream, 0, JNXCalibVCO::POINTS_CAPACITY);
    return true;
}

bool JNXCalibBinLayout::checkComplete(const QDataStream& stream, const QString& tag)
{
    if (stream.status() == QDataStream::Ok)
        return true;
    const auto* opened = qobject_cast<const QFileDevice*>(stream.device());
    report(tag, qtTrId("ql_err_calib_cant_open_file").arg(opened ? opened->fileName() : QString()));
    return false;
}

} // namespace Formats
} // namespace CAL
} // namespace JNX
} // namespace ZData
