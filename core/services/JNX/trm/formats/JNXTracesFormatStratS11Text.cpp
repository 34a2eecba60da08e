#include "JNXTracesFormatStratS11Text.h"

#include "core/common/ZAssert.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/WBQ/trm/formats/WBQTraceTextSupport.h"
#include "core/services/abstract/trm/TraceTextHeader.h"
#include "core/services/abstract/trm/TraceTextLines.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>
#include <cmath>

namespace ZData {
namespace JNX {
namespace TrM {
namespace Formats {

namespace {

using Support = ZData::WBQ::TrM::Formats::WBQTraceTextSupport;
using Lines = ZData::TrM::TraceTextLines;
using ZData::TrM::TraceTextHeader;

// The number after the last ":" of the next line, 0 for a text that is no
// number; false when that line is missing or carries another label.
bool headerNumber(Lines& lines, TraceTextHeader::EField field, double& value)
{
    QString line;
    if (!lines.next(line) || !TraceTextHeader::hasLabel(line, field))
        return false;
    bool ok = false;
    const double number = QLocale::c().toDouble(TraceTextHeader::value(line), &ok);
    value = ok ? number : 0.0;
    return true;
}

// Frequency, re and im of a point line; false for a line that holds no
// point: fewer fields, one that is no number, a frequency that is no finite
// count of hertz, or a value beyond single precision (a blank, a comment or
// an overlong line among them). Such a line read as 0 Hz and S11 = 0 would
// draw a point that was never measured. A value the instrument did not
// measure is written as nan or inf: at its frequency it is still a point,
// kept as read and drawn as a gap.
bool pointFromLine(const QString& line, ZData::TScanPoint& point)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
    if (fields.size() < 3)
        return false;
    double numbers[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < 3; ++k) {
        bool ok = false;
        numbers[k] = QLocale::c().toDouble(fields.at(k), &ok);
        if (!ok)
            return false;
    }
    return Support::toFrequency(numbers[0], 1.0, point.frequency)
        && Support::toPointValue(numbers[1], numbers[2], Support::EValueFormat::RI, point.value);
}

} // namespace

JNXTracesFormatStratS11Text::JNXTracesFormatStratS11Text() {}

JNXTracesFormatStratS11Text::~JNXTracesFormatStratS11Text() {}

void JNXTracesFormatStratS11Text::write(JNXTraceData* trace, QIODevice* device)
{
    if (!Z_ASSERT_PTR(trace) || !Z_ASSERT_PTR(device))
        return;
    QTextStream stream(device);
    stream.setRealNumberPrecision(6);
    stream.setRealNumberNotation(QTextStream::FixedNotation);
    stream.setLocale(QLocale::c());

    const QVector<ZData::TScanPoint>& points = trace->getPoints();
    const int n = qMin(qMax(trace->getPointsCount(), 0), points.size());
    TraceTextHeader::write(stream, trace->getStartHz().hz(), trace->getStopHz().hz(), n,
                           trace->getBandwidthHz(), trace->getRefImpedance());
    for (int i = 0; i < n; ++i) {
        stream << points.at(i).frequency << '\t';
        writePoint(stream, points.at(i));
    }
    stream.flush();
}

JNXTraceData* JNXTracesFormatStratS11Text::read(QIODevice* device)
{
    if (!Z_ASSERT_PTR(device))
        return nullptr;
    Lines lines(device);
    using EField = TraceTextHeader::EField;
    double start = 0.0;
    double stop = 0.0;
    double points = 0.0;
    double bandwidth = 0.0;
    // Known by its labels as well as by position: the third line of any
    // text may end in a number, which is no count of points.
    const bool own_header = headerNumber(lines, EField::START, start) && headerNumber(lines, EField::STOP, stop)
        && headerNumber(lines, EField::POINTS, points) && headerNumber(lines, EField::BANDWIDTH, bandwidth);
    if (!own_header)
        return new JNXTraceData(0.0, 0.0, 0);
    if (!std::isfinite(start) || !std::isfinite(stop) || !std::isfinite(points) || points < 0.0
        || points >= double(MAX_FILE_POINTS) + 1.0)
        return nullptr;
    const int count = int(points);
    // The reference impedance is not read back: the "!Data:" and option
    // lines are passed over.
    QString line;
    for (int k = 0; k < 2; ++k)
        lines.next(line);

    auto* trace = new JNXTraceData(start, stop, count);
    const bool bandwidth_fits = std::isfinite(bandwidth) && bandwidth >= 0.0 && bandwidth < 4294967296.0;
    trace->setBandwidthHz(bandwidth_fits ? quint32(bandwidth) : 0u);
    // Grows with the points the lines hold, never past the count: a text cut
    // short gives fewer points than its count, never made-up ones.
    QVector<ZData::TScanPoint>& data = trace->getPoints();
    while (data.size() < count && lines.next(line)) {
        ZData::TScanPoint point;
        if (pointFromLine(line, point))
            data.append(point);
    }
    return trace;
}

void JNXTracesFormatStratS11Text::writePoint(QTextStream& stream, const ZData::TScanPoint& point)
{
    stream << point.value.real() << '\t' << point.value.imag() << '\n';
}

void JNXTracesFormatStratS11Text::readPoint(QTextStream& stream, ZData::TScanPoint& point)
{
    double f = 0.0;
    double re = 0.0;
    double im = 0.0;
    stream >> f >> re >> im;
    if (stream.status() != QTextStream::Ok)
        return;
    ZData::TScanPoint read_point;
    if (!Support::toFrequency(f, 1.0, read_point.frequency)
        || !Support::toValue(re, im, Support::EValueFormat::RI, read_point.value)) {
        stream.setStatus(QTextStream::ReadCorruptData);
        return;
    }
    point = read_point;
}

} // namespace Formats
} // namespace TrM
} // namespace JNX
} // namespace ZData
