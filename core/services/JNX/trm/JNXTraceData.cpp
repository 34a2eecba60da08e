/*
 * Keeps a trace's frequency limits, name and file tie consistent. The span is derived, so each
 * limit setter recomputes it; the file-based name and path need setFileInfo() to have tied the
 * trace to an existing file first.
 */
#include "JNXTraceData.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/Path.h"

#include <QFile>
#include <QTime>

namespace ZData {
namespace JNX {
namespace TrM {

JNXTraceData::JNXTraceData(double start_hz, double stop_hz, int points)
    : _start(start_hz)
    , _stop(stop_hz)
    , _span(stop_hz - start_hz)
    , _points_count(points)
{
}

JNXTraceData::~JNXTraceData() {}

void JNXTraceData::setStartHz(ZCore::TFrequency start)
{
    _start = start;
    _span = ZCore::TFrequency(_stop.hz() - _start.hz());
}

void JNXTraceData::setStopHz(ZCore::TFrequency stop)
{
    _stop = stop;
    _span = ZCore::TFrequency(_stop.hz() - _start.hz());
}

void JNXTraceData::makeMemoryName()
{
    // Names resolve to one second: two traces made within the same second are both called, say,
    // mem_14.05.09.
    _name = QStringLiteral("mem_") + QTime::currentTime().toString(QStringLiteral("hh.mm.ss"));
}

void JNXTraceData::updateNameFromFile()
{
    Z_ASSERT(isLoadedFromFile());
    // baseName() stops at the first dot, so "ant.v2.txt" gives "ant".
    _name = _file_info.baseName();
}

bool JNXTraceData::isLoadedFromFile() const
{
    return !_file_info.filePath().isEmpty() && ZCore::UtilityModules::Path::isFile(_file_info.absoluteFilePath());
}

QString JNXTraceData::getFilePath() const
{
    Z_ASSERT(isLoadedFromFile());
    return _file_info.absoluteFilePath();
}

// A file that does not exist leaves any earlier tie in place.
void JNXTraceData::setFileInfo(const QFile& file)
{
    // Held absolute, so a later change of the working directory does not
    // retarget the trace.
    if (file.exists())
        _file_info = QFileInfo(QFileInfo(file).absoluteFilePath());
}

} // namespace TrM
} // namespace JNX
} // namespace ZData
