#pragma once

#include "core/common/EDeviceClasses.h"
#include "core/common/EnumPrinter.h"
#include "core/common/IFormatScanReplyBin.h"
#include "core/common/ITaggable.h"
#include "core/common/ZAssert.h"
#include "core/common/ZConstants.h"
#include "core/common/modules/Path.h"
#include "core/managers/MDevice.h"

#include <QDataStream>
#include <QFileDevice>
#include <QString>
#include <memory>

namespace ZData {
namespace Abstract {
namespace CAL {

// What the network analyzers' binary calibration layouts share: the device
// id, the fixed block after it and the point codec. A layout adds its own
// fields in front of the device id and after the fixed block. TStrat is the
// family's strategy interface over TData; TLayout gives the stream set-up,
// the fixed block, the device-id and completeness checks and the messages
// (setUpStream, writeFixedBlock, readFixedBlock, checkDeviceId,
// checkComplete, report, printable).
template <class TStrat, class TData, class TLayout>
class TCalibFormatStratBin : public TStrat, public ZCore::IFormatScanReplyBin, public ZCore::ITaggable {
public:
    bool write(QIODevice* device, TData* calib_data) override;
    TData* read(QIODevice* device) override;

    void writePoint(QDataStream& stream, const point& value) override { stream << value.real() << value.imag(); }
    void readPoint(QDataStream& stream, point& value) override
    {
        float re = 0.0f;
        float im = 0.0f;
        stream >> re >> im;
        value = point(re, im);
    }

    QString tag() const override { return _tag; }

protected:
    // The tag is the layout's class name. A read-only layout is an older one
    // that files are no longer written in: its write is refused (reported).
    explicit TCalibFormatStratBin(const QString& tag, bool read_only = false)
        : _tag(tag)
        , _read_only(read_only)
    {
    }

    // The fields in front of the device id; none by default.
    virtual void writeHead(QDataStream&, const TData&) {}
    // False (reported) when the file is refused.
    virtual bool readHead(QDataStream&, TData&) { return true; }
    // The fields after the fixed block; none by default. The stream status
    // is checked after them.
    virtual void writeTail(QDataStream&, const TData&) {}
    virtual void readTail(QDataStream&, TData&) {}

    // The head of the current layout: the format text (the suffix in upper
    // case), the module text (the device class's code) and the version text.
    static void writeHeadTexts(QDataStream& stream, ZData::EDeviceClasses module, const QString& version)
    {
        stream << formatText() << moduleText(module) << version;
    }
    // Reads that head; false (reported) when the file ends before the module
    // text or a text differs from the expected one. The version is not
    // checked.
    bool readHeadTexts(QDataStream& stream, ZData::EDeviceClasses module, QString& version) const
    {
        if (!readExpectedText(stream, formatText(), "ql_err_calib_wrong_format")
            || !readExpectedText(stream, moduleText(module), "ql_err_calib_wrong_module"))
            return false;
        stream >> version;
        return true;
    }

private:
    static QString formatText() { return QString(ZCore::Constants::EXT_CALIB).toUpper(); }
    static QString moduleText(ZData::EDeviceClasses module)
    {
        return ZCore::EnumPrinter<ZData::EDeviceClasses>::toString(module).toUpper();
    }
    // A mismatch is reported with the message id (%1 expected, %2 read).
    bool readExpectedText(QDataStream& stream, const QString& expected, const char* message_id) const
    {
        QString text;
        stream >> text;
        if (!TLayout::checkComplete(stream, tag()))
            return false;
        if (text == expected)
            return true;
        TLayout::report(tag(), qtTrId(message_id).arg(expected, TLayout::printable(text)));
        return false;
    }

    const QString _tag;
    const bool _read_only;
};

template <class TStrat, class TData, class TLayout>
bool TCalibFormatStratBin<TStrat, TData, TLayout>::write(QIODevice* device, TData* calib_data)
{
    if (_read_only) {
        auto* file = qobject_cast<QFileDevice*>(device);
        const QString suffix = file ? ZCore::UtilityModules::Path::suffix(file->fileName()) : QString();
        TLayout::report(tag(), qtTrId("ql_err_calib_save_unsupported_file_format") + suffix);
        return false;
    }
    if (!Z_ASSERT_PTR(device) || !Z_ASSERT_PTR(calib_data))
        return false;
    QDataStream stream(device);
    TLayout::setUpStream(stream);
    writeHead(stream, *calib_data);
    stream << ZData::MDevice::instance()->deviceInfo().id;
    TLayout::writeFixedBlock(stream, *calib_data, *this);
    writeTail(stream, *calib_data);
    return stream.status() == QDataStream::Ok;
}

template <class TStrat, class TData, class TLayout>
TData* TCalibFormatStratBin<TStrat, TData, TLayout>::read(QIODevice* device)
{
    if (!Z_ASSERT_PTR(device))
        return nullptr;
    QDataStream stream(device);
    TLayout::setUpStream(stream);

    auto calib_data = std::make_unique<TData>();
    if (!readHead(stream, *calib_data))
        return nullptr;
    QString device_id;
    stream >> device_id;
    if (!TLayout::checkComplete(stream, tag()) || !TLayout::checkDeviceId(device_id, tag()))
        return nullptr;
    if (!TLayout::readFixedBlock(stream, *calib_data, *this, tag()))
        return nullptr;
    readTail(stream, *calib_data);
    if (!TLayout::checkComplete(stream, tag()))
        return nullptr;

    if (auto* file = qobject_cast<QFileDevice*>(device))
        calib_data->setLoadedFile(file->fileName());
    return calib_data.release();
}

} // namespace CAL
} // namespace Abstract
} // namespace ZData
