#include "KHMTraceData.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/Path.h"

#include <QFile>
#include <QTime>

namespace ZData {
namespace KHM {
namespace TrM {

KHMTraceData::KHMTraceData(ZCore::TFrequency start, ZCore::TFrequency stop, int points)
    : _start(start)
    , _stop(stop)
    , _points_count(points)
{
}

KHMTraceData::~KHMTraceData() {}

void KHMTraceData::makeMemoryName()
{
    _name = QStringLiteral("mem_") + QTime::currentTime().toString(QStringLiteral("hh.mm.ss"));
}

QVector<DS::KHMScanPoint>& KHMTraceData::getPoints()
{
    return _points;
}

QVector<DS::KHMScanPoint>& KHMTraceData::refreshPoints()
{
    return _points;
}

void KHMTraceData::setStartHz(ZCore::TFrequency start)
{
    _start = start;
    setSpanHz(ZCore::TFrequency(_stop.hz() - _start.hz()));
}

ZCore::TFrequency KHMTraceData::getStartHz() const
{
    return _start;
}

void KHMTraceData::setStopHz(ZCore::TFrequency stop)
{
    _stop = stop;
    setSpanHz(ZCore::TFrequency(_stop.hz() - _start.hz()));
}

ZCore::TFrequency KHMTraceData::getStopHz() const
{
    return _stop;
}

void KHMTraceData::setSpanHz(ZCore::TFrequency span)
{
    _span = span;
}

ZCore::TFrequency KHMTraceData::getSpanHz() const
{
    return _span;
}

void KHMTraceData::setPointsCount(int points)
{
    _points_count = points;
}

int KHMTraceData::getPointsCount() const
{
    return _points.size();
}

QString KHMTraceData::getName() const
{
    return _name;
}

bool KHMTraceData::isEmpty() const
{
    // getPoints() is this vector for a holder too.
    return _points.isEmpty();
}

bool KHMTraceData::isLoadedFromFile() const
{
    // Asked afresh: the file may have gone since the trace was tied to it.
    return !_file_info.filePath().isEmpty() && ZCore::UtilityModules::Path::isFile(_file_info.absoluteFilePath());
}

void KHMTraceData::setFileInfo(const QFile& file)
{
    // Held absolute, so a later change of the working directory does not
    // retarget the trace.
    if (file.exists())
        _file_info = QFileInfo(QFileInfo(file).absoluteFilePath());
}

QString KHMTraceData::getFilePath() const
{
    Z_ASSERT(isLoadedFromFile());
    return _file_info.absoluteFilePath();
}

void KHMTraceData::updateNameFromFile()
{
    Z_ASSERT(isLoadedFromFile());
    _name = _file_info.baseName();
}

int KHMTraceData::getBandwidthHz() const
{
    return _bandwidth;
}

void KHMTraceData::setBandwidthHz(int bandwidth)
{
    _bandwidth = bandwidth;
}

quint16 KHMTraceData::getRefImpedance() const
{
    return _ref_impedance;
}

} // namespace TrM
} // namespace KHM
} // namespace ZData
