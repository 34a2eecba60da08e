#include "WBQTracesFormatStratS11Text.h"

#include "WBQTraceTextSupport.h"
#include "core/common/ZAssert.h"
#include "core/services/abstract/trm/TraceTextLines.h"
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/trm/WBQTraceData.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>

namespace ZData {
namespace WBQ {
namespace TrM {
namespace Formats {

namespace {

using Support = WBQTraceTextSupport;
using ZData::TrM::TraceTextLines;

bool isDataLine(const QString& trimmed)
{
    return !trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('!')) && !trimmed.startsWith(QLatin1Char('#'));
}

// The first number of a data line (decimal commas taken as dots), or 0.
double firstNumber(QString line)
{
    static const QRegularExpression number(QStringLiteral("([-+]?\\d*\\.?\\d+(?:[eE][-+]?\\d+)?)"));
    line.replace(QLatin1Char(','), QLatin1Char('.'));
    const QRegularExpressionMatch match = number.match(line);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

// What the lines before the points tell.
struct THeader {
    int bandwidth = 1000;
    Support::TOptions options;
    double start = 0.0;
    double stop = 0.0;
    int points = 0;
    bool start_seen = false;
};

// Stops after the option line, or in front of the first data line, which
// the data pass then reads as its first point.
THeader readHeader(TraceTextLines& lines)
{
    THeader header;
    QString line;
    while (lines.next(line)) {
        if (line.startsWith(QLatin1String("!Start"))) {
            header.start = Support::headerValue(line).toDouble();
            header.start_seen = true;
        } else if (line.startsWith(QLatin1String("!Stop"))) {
            header.stop = Support::headerValue(line).toDouble();
        } else if (line.startsWith(QLatin1String("!Points"))) {
            header.points = Support::headerCount(line);
        } else if (line.startsWith(QLatin1String("!Bandwidth"))) {
            header.bandwidth = Support::headerCount(line);
        } else if (line.startsWith(QLatin1Char('#'))) {
            header.options = Support::parseOptionLine(line);
            break;
        } else if (line.startsWith(QLatin1Char('!')) || line.trimmed().isEmpty()) {
            continue;
        } else {
            lines.unread();
            break;
        }
    }
    return header;
}

// The range and count from the first and the last data line, read from the
// start of the text; the lines are left at the first data line. Counting
// stops past the point limit: such a file is refused anyway.
void rangeFromDataLines(TraceTextLines& lines, THeader& header)
{
    qint64 first_pos = -1;
    QString line;
    QString first_line;
    QString last_line;
    int count = 0;
    while (count <= int(maxScanPoints) && lines.next(line)) {
        if (!isDataLine(line.trimmed()))
            continue;
        if (count == 0) {
            first_pos = lines.lineStart();
            first_line = line;
        }
        last_line = line;
        ++count;
    }
    header.points = qMax(count, 1);
    header.start = firstNumber(first_line) * header.options.unit_factor;
    header.stop = firstNumber(last_line) * header.options.unit_factor;
    if (first_pos >= 0)
        lines.seekTo(first_pos);
}

// The points of the channel's columns (S21 in the fourth and fifth of a
// two-port line); lines that hold no point are passed over. A value written
// as nan or inf was not measured: its line is a point all the same.
QVector<ZData::TScanPoint> readDataLines(TraceTextLines& lines, quint16 channel, const Support::TOptions& options)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QVector<ZData::TScanPoint> data;
    QString line;
    while (data.size() <= int(maxScanPoints) && lines.next(line)) {
        line = line.trimmed();
        if (!isDataLine(line))
            continue;
        line.replace(QLatin1Char(','), QLatin1Char('.'));
        const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
        if (fields.size() < 3)
            continue;
        const int col = (channel == 2 && fields.size() >= 5) ? 3 : 1;
        bool ok_f = false;
        bool ok_a = false;
        bool ok_b = false;
        const double f = fields.at(0).toDouble(&ok_f);
        const double a = fields.at(col).toDouble(&ok_a);
        const double b = fields.at(col + 1).toDouble(&ok_b);
        ZData::TScanPoint point;
        if (!ok_f || !ok_a || !ok_b || !Support::toFrequency(f, options.unit_factor, point.frequency)
            || !Support::toPointValue(a, b, options.format, point.value))
            continue;
        data.append(point);
    }
    return data;
}

} // namespace

WBQTracesFormatStratS11Text::WBQTracesFormatStratS11Text(quint16 channel)
    : _channel(qBound<quint16>(1, channel, 2))
{
}

WBQTracesFormatStratS11Text::~WBQTracesFormatStratS11Text() {}

quint16 WBQTracesFormatStratS11Text::getChannel() const
{
    return _channel;
}

void WBQTracesFormatStratS11Text::write(WBQTraceData* trace, QIODevice* device)
{
    if (!Z_ASSERT_PTR(trace) || !Z_ASSERT_PTR(device))
        return;
    QTextStream stream(device);
    stream.setRealNumberPrecision(6);
    stream.setRealNumberNotation(QTextStream::FixedNotation);
    stream.setLocale(QLocale::c());

    // A scan copied before its sweep was complete holds fewer points than
    // the trace's count: only what is there is written.
    const int n = trace->isChannelEmpty(_channel)
        ? 0
        : qMin(qMax(trace->getPoints(), 0), trace->getChannelData(_channel).size());
    Support::writeHeader(stream, *trace, n);

    if (trace->getChannels() == 2)
        trace->getChannelData(_channel == 1 ? 2 : 1).clear();

    if (n > 0) {
        const QVector<ZData::TScanPoint>& points = trace->getChannelData(_channel);
        for (int i = 0; i < n; ++i) {
            stream << points.at(i).frequency << '\t';
            writePoint(stream, points.at(i));
        }
    }
    stream.flush();
}

QVector<quint16> WBQTracesFormatStratS11Text::neededChannels() const
{
    return {_channel};
}

WBQTraceData* WBQTracesFormatStratS11Text::read(QIODevice* device)
{
    TraceTextLines lines(device);
    THeader header = readHeader(lines);
    if (!header.start_seen && lines.seekTo())
        rangeFromDataLines(lines, header);

    auto* trace = new WBQTraceData(header.start, header.stop, header.points);
    trace->setBandwidthHz(header.bandwidth);
    trace->setChannels(_channel);
    const QVector<ZData::TScanPoint> data = readDataLines(lines, _channel, header.options);
    trace->setPoints(data.size());
    if (!data.isEmpty()) {
        trace->setStartHz(ZCore::TFrequency(static_cast<double>(data.first().frequency)));
        trace->setStopHz(ZCore::TFrequency(static_cast<double>(data.last().frequency)));
    }
    trace->getChannelData(_channel) = data;
    return trace;
}

void WBQTracesFormatStratS11Text::writePoint(QTextStream& stream, const ZData::TScanPoint& point)
{
    stream << point.value.real() << '\t' << point.value.imag() << '\n';
}

void WBQTracesFormatStratS11Text::readPoint(QTextStream& stream, ZData::TScanPoint& point)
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
} // namespace WBQ
} // namespace ZData
