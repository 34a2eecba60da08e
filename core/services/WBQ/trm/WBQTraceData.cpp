/*
 * Holds the limits and point count of a sweep beside one point vector per channel. The count is
 * set on its own, so it need not match the length of the vectors. Channel n lives in vector n - 1,
 * and the names are built from whichever vectors hold points at that moment; a stored name does
 * not follow later changes. The tie to a file is tested on disk at each question.
 */
#include "WBQTraceData.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/Path.h"

#include <QFile>
#include <QTime>

namespace ZData {
namespace WBQ {
namespace TrM {

WBQTraceData::WBQTraceData(double startHz, double stopHz, int points)
    : _start(startHz)
    , _stop(stopHz)
    , _span(stopHz - startHz)
    , _points(points)
{
}

WBQTraceData::~WBQTraceData() {}

ZCore::TFrequency WBQTraceData::getStartHz() const
{
    return _start;
}

ZCore::TFrequency WBQTraceData::getStopHz() const
{
    return _stop;
}

ZCore::TFrequency WBQTraceData::getSpanHz() const
{
    return _span;
}

void WBQTraceData::setStartHz(ZCore::TFrequency start)
{
    _start = start;
    _span = ZCore::TFrequency(_stop.hz() - _start.hz());
}

void WBQTraceData::setStopHz(ZCore::TFrequency stop)
{
    _stop = stop;
    _span = ZCore::TFrequency(_stop.hz() - _start.hz());
}

int WBQTraceData::getPoints() const
{
    return _points;
}

void WBQTraceData::setPoints(int points)
{
    _points = points;
}

int WBQTraceData::getBandwidthHz() const
{
    return _bandwidth;
}

void WBQTraceData::setBandwidthHz(int bandwidth)
{
    _bandwidth = bandwidth;
}

quint16 WBQTraceData::getRefImpedance() const
{
    return _ref_impedance;
}

void WBQTraceData::setRefImpedance(quint16 ohms)
{
    _ref_impedance = ohms;
}

quint16 WBQTraceData::getChannels() const
{
    return _channels;
}

void WBQTraceData::setChannels(quint16 channels)
{
    _channels = clampChannel(channels);
    // Resizing alone would keep the points of the channels already held. References taken from
    // getChannelData() before this call are no longer valid after it.
    _channel_data.clear();
    _channel_data.resize(_channels);
}

QVector<ZData::TScanPoint>& WBQTraceData::getChannelData(quint16 channel)
{
    const int idx = clampChannel(channel) - 1;
    if (!Z_ASSERT(idx < _channel_data.size())) {
        // The scratch vector is handed out by reference, so an earlier caller may have left points
        // in it.
        _no_channel.clear();
        return _no_channel;
    }
    return _channel_data[idx];
}

bool WBQTraceData::isChannelEmpty(quint16 channel) const
{
    // Compared before clamping, so channel 2 of a one-channel trace is empty instead of being read
    // as S11. While the channels are unset the count is 0xFFFF and this test passes; the size test
    // below then answers.
    if (channel > _channels)
        return true;
    const int idx = clampChannel(channel) - 1;
    return idx >= _channel_data.size() || _channel_data.at(idx).isEmpty();
}

EWBQScanChannels WBQTraceData::getEffectiveChannel() const
{
    // An unset trace has the count 0xFFFF and so gives S11, as does a one-channel trace, filled or
    // not.
    if (_channels != 2 || _channel_data.size() < 2)
        return EWBQScanChannels::S11;
    const bool s11_filled = !_channel_data.at(0).isEmpty();
    const bool s21_filled = !_channel_data.at(1).isEmpty();
    if (s11_filled && s21_filled)
        return EWBQScanChannels::BOTH;
    if (s21_filled)
        return EWBQScanChannels::S21;
    return EWBQScanChannels::S11;
}

QString WBQTraceData::getName() const
{
    return _name;
}

QString WBQTraceData::makeName(const QString& base) const
{
    return QStringLiteral("%1 [ %2 ]")
        .arg(base, ZCore::EnumPrinter<EWBQScanChannels>::toString(getEffectiveChannel()));
}

void WBQTraceData::markAsMemoryTrace()
{
    _name = makeName(QStringLiteral("mem_") + QTime::currentTime().toString(QStringLiteral("hh.mm.ss")));
}

void WBQTraceData::updateNameFromFile()
{
    Z_ASSERT(isLoadedFromFile());
    _name = makeName(_file_info.baseName());
}

bool WBQTraceData::isLoadedFromFile() const
{
    // Asked afresh: the file may have gone since the trace was tied to it.
    return !_file_info.filePath().isEmpty() && ZCore::UtilityModules::Path::isFile(_file_info.absoluteFilePath());
}

QString WBQTraceData::getFilePath() const
{
    Z_ASSERT(isLoadedFromFile());
    return _file_info.absoluteFilePath();
}

// A file that does not exist leaves an earlier tie in place.
void WBQTraceData::setFileInfo(const QFile& file)
{
    // Held absolute, so a later change of the working directory does not
    // retarget the trace.
    if (file.exists())
        _file_info = QFileInfo(QFileInfo(file).absoluteFilePath());
}

quint16 WBQTraceData::clampChannel(quint16 channel)
{
    return qBound<quint16>(1, channel, 2);
}

} // namespace TrM
} // namespace WBQ
} // namespace ZData
