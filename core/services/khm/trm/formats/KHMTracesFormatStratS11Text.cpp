#include "KHMTracesFormatStratS11Text.h"

#include "core/common/ZAssert.h"
#include "core/services/abstract/trm/TraceTextHeader.h"
#include "core/services/abstract/trm/TraceTextLines.h"
#include "core/services/khm/trm/KHMTraceData.h"

#include <QLocale>
#include <QStringRef>
#include <QTextStream>
#include <climits>
#include <cmath>
#include <limits>

namespace ZData {
namespace KHM {
namespace TrM {
namespace Formats {

namespace {

using ZData::TrM::TraceTextHeader;
using ZData::TrM::TraceTextLines;

// 2^64: the first value a 64-bit unsigned frequency cannot hold.
constexpr double kFrequencyLimit = 18446744073709551616.0;

// The header value of the next line; 0 for a line that holds no number and
// past the end of the text.
double headerNumber(TraceTextLines& lines)
{
    QString line;
    if (!lines.next(line))
        return 0.0;
    bool ok = false;
    const double value = TraceTextHeader::value(line).toDouble(&ok);
    return ok ? value : 0.0;
}

// Truncated toward zero; false when that is no int.
bool toInt(double value, int& out)
{
    if (!(value > double(INT_MIN) - 1.0 && value < double(INT_MAX) + 1.0))
        return false;
    out = static_cast<int>(value);
    return true;
}

bool isBlank(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}

// The first two fields of a line, split at runs of blanks; false when it
// has fewer. Taken as views, so that a line costs no further allocation.
bool firstTwoFields(const QString& line, QStringRef& first, QStringRef& second)
{
    QStringRef* fields[] = {&first, &second};
    int found = 0;
    int i = 0;
    const int n = line.size();
    while (found < 2) {
        while (i < n && isBlank(line.at(i)))
            ++i;
        if (i == n)
            return false;
        const int start = i;
        while (i < n && !isBlank(line.at(i)))
            ++i;
        *fields[found++] = line.midRef(start, i - start);
    }
    return true;
}

// The frequency and level of a data line; false for a line that holds no
// point: no two fields, a frequency that is no finite number or negative,
// or a level that is no number (a blank, a comment or an overlong line
// among them). Such a line read as 0 Hz / 0 dBm would draw a point that was
// never measured. A level not measured is written as nan: at its frequency
// it is still a point, with the level NaN, as the live scan keeps it.
bool pointFromLine(const QString& line, DS::KHMScanPoint& point)
{
    QStringRef frequency;
    QStringRef level;
    if (!firstTwoFields(line, frequency, level))
        return false;
    bool frequency_ok = false;
    bool level_ok = false;
    const float hz = frequency.toFloat(&frequency_ok);
    const float dbm = level.toFloat(&level_ok);
    if (!frequency_ok || !level_ok || !std::isfinite(hz) || hz < 0.0f)
        return false;
    point.frequency = static_cast<float>(double(hz) / 1000000.0);
    point.level = std::isfinite(dbm) ? dbm : std::numeric_limits<float>::quiet_NaN();
    return true;
}

// Whole hertz of a frequency in MHz, truncated toward zero; a frequency
// that is no count of hertz (negative, not a number) is written as 0.
quint64 hertzOf(float mhz)
{
    const double hz = double(mhz) * 1000000.0;
    if (!(hz >= 0.0))
        return 0;
    if (hz >= kFrequencyLimit)
        return ~quint64(0);
    return static_cast<quint64>(hz);
}

} // namespace

KHMTracesFormatStratS11Text::~KHMTracesFormatStratS11Text() {}

void KHMTracesFormatStratS11Text::write(KHMTraceData* trace, QIODevice* device)
{
    writeTrace(trace, device, *this);
}

void KHMTracesFormatStratS11Text::writeTrace(KHMTraceData* trace, QIODevice* device,
                                             ZCore::IFormatScanPointText& point_writer)
{
    if (!Z_ASSERT_PTR(trace) || !Z_ASSERT_PTR(device))
        return;
    QTextStream stream(device);
    stream.setLocale(QLocale::c());
    stream.setRealNumberNotation(QTextStream::FixedNotation);
    stream.setRealNumberPrecision(6);

    const QVector<DS::KHMScanPoint>& points = trace->refreshPoints();
    TraceTextHeader::write(stream, trace->getStartHz().hz(), trace->getStopHz().hz(), points.size(),
                           trace->getBandwidthHz(), trace->getRefImpedance());
    for (const DS::KHMScanPoint& point : points) {
        ZData::TScanPoint scan_point;
        scan_point.frequency = hertzOf(point.frequency);
        scan_point.value = {point.level, 0.0f};
        stream << scan_point.frequency << '\t';
        point_writer.writePoint(stream, scan_point);
    }
    stream.flush();
}

KHMTraceData* KHMTracesFormatStratS11Text::read(QIODevice* device)
{
    TraceTextLines lines(device);
    const double start = headerNumber(lines);
    const double stop = headerNumber(lines);
    const double count = std::trunc(headerNumber(lines));
    // A damaged count must not size the trace.
    if (!(count >= 0.0 && count <= double(MAX_POINTS)))
        return nullptr;
    const int points = static_cast<int>(count);
    int bandwidth = 0;
    if (!toInt(headerNumber(lines), bandwidth))
        bandwidth = 0;
    QString line;
    lines.next(line); // "!Data:"
    lines.next(line); // "# Hz S RI R 0"

    auto* trace = new KHMTraceData(ZCore::TFrequency(start), ZCore::TFrequency(stop), points);
    trace->setBandwidthHz(bandwidth);
    QVector<DS::KHMScanPoint>& data = trace->getPoints();
    // Grows with the points the lines hold, never past the count: a text cut
    // short gives fewer points than its count, never made-up ones.
    while (data.size() < points && lines.next(line)) {
        DS::KHMScanPoint point;
        if (pointFromLine(line, point))
            data.append(point);
    }
    return trace;
}

void KHMTracesFormatStratS11Text::writePoint(QTextStream& stream, const ZData::TScanPoint& point)
{
    stream << point.value.real() << '\t' << '\n';
}

void KHMTracesFormatStratS11Text::readPoint(QTextStream& stream, ZData::TScanPoint& point)
{
    quint64 frequency = 0;
    float level = 0.0f;
    stream >> frequency >> level;
    if (stream.status() != QTextStream::Ok)
        return;
    point.frequency = frequency;
    point.value = {level, 0.0f};
}

} // namespace Formats
} // namespace TrM
} // namespace KHM
} // namespace ZData
