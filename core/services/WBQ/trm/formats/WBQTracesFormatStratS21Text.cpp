#include "WBQTracesFormatStratS21Text.h"

#include "WBQTraceTextSupport.h"
#include "core/common/ZAssert.h"
#include "core/services/abstract/trm/TraceTextLines.h"
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/trm/WBQTraceData.h"

#include <QDebug>
#include <QLocale>
#include <QTextStream>

namespace ZData {
namespace WBQ {
namespace TrM {
namespace Formats {

namespace {

using Support = WBQTraceTextSupport;
using ZData::TrM::TraceTextLines;

// Number of point lines that are logged while a file is read.
constexpr int kLoggedLines = 6;

QString pointText(const ZData::TScanPoint& point)
{
    return QStringLiteral("%1 val=%2, %3")
        .arg(point.frequency)
        .arg(static_cast<double>(point.value.real()))
        .arg(static_cast<double>(point.value.imag()));
}

} // namespace

WBQTracesFormatStratS21Text::WBQTracesFormatStratS21Text() {}

WBQTracesFormatStratS21Text::~WBQTracesFormatStratS21Text() {}

void WBQTracesFormatStratS21Text::write(WBQTraceData* trace, QIODevice* device)
{
    if (!Z_ASSERT_PTR(trace) || !Z_ASSERT_PTR(device))
        return;
    QTextStream stream(device);
    stream.setRealNumberPrecision(6);
    stream.setRealNumberNotation(QTextStream::FixedNotation);

    // Every line needs both channels: only as many points as both hold.
    int n = 0;
    if (!trace->isChannelEmpty(1) && !trace->isChannelEmpty(2)) {
        n = qMin(qMax(trace->getPoints(), 0),
                 qMin(trace->getChannelData(1).size(), trace->getChannelData(2).size()));
    }
    Support::writeHeader(stream, *trace, n);

    if (n > 0) {
        const QVector<ZData::TScanPoint>& s11 = trace->getChannelData(1);
        const QVector<ZData::TScanPoint>& s21 = trace->getChannelData(2);
        const float zero = 0.0f;
        for (int i = 0; i < n; ++i) {
            stream << s11.at(i).frequency << '\t';
            writePoint(stream, s11.at(i));
            stream << '\t';
            writePoint(stream, s21.at(i));
            stream << '\t' << zero << '\t' << zero << '\t' << zero << '\t' << zero << '\n';
        }
    }
    stream.flush();
}

QVector<quint16> WBQTracesFormatStratS21Text::neededChannels() const
{
    return {1, 2};
}

WBQTraceData* WBQTracesFormatStratS21Text::read(QIODevice* device)
{
    int bandwidth = 1000;
    Support::TOptions options;
    QVector<ZData::TScanPoint> s11;
    QVector<ZData::TScanPoint> s21;

    TraceTextLines lines(device);
    QString line;
    while (s11.size() <= int(maxScanPoints) && lines.next(line)) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("!Points")) || line.startsWith(QLatin1String("!Start"))
            || line.startsWith(QLatin1String("!Stop")))
            continue;
        if (line.startsWith(QLatin1String("!Bandwidth"))) {
            bandwidth = Support::headerCount(line);
            continue;
        }
        if (line.startsWith(QLatin1Char('#'))) {
            options = Support::parseOptionLine(line);
            continue;
        }

        QString numbers = line;
        numbers.replace(QLatin1Char(','), QLatin1Char('.'));
        QTextStream fields(&numbers, QIODevice::ReadOnly);
        fields.setLocale(QLocale::c());
        double v[9] = {};
        for (double& value : v)
            fields >> value;
        if (fields.status() != QTextStream::Ok)
            continue;

        // A value not measured (nan, inf) in either channel keeps the line.
        ZData::TScanPoint p11;
        ZData::TScanPoint p21;
        if (!Support::toFrequency(v[0], options.unit_factor, p11.frequency)
            || !Support::toPointValue(v[1], v[2], options.format, p11.value)
            || !Support::toPointValue(v[3], v[4], options.format, p21.value))
            continue;
        p21.frequency = p11.frequency;
        if (s11.size() < kLoggedLines) {
            qDebug().noquote() << QStringLiteral("WBQ S21 PARSER: data_line[%1] freq=%2 orig_line=%3")
                                      .arg(s11.size())
                                      .arg(p11.frequency)
                                      .arg(line);
        }
        s11.append(p11);
        s21.append(p21);
    }

    const double start = s11.isEmpty() ? 0.0 : static_cast<double>(s11.first().frequency);
    const double stop = s11.isEmpty() ? 0.0 : static_cast<double>(s11.last().frequency);
    auto* trace = new WBQTraceData(start, stop, s11.size());
    trace->setBandwidthHz(bandwidth);
    trace->setChannels(2);
    trace->setPoints(s11.size());
    trace->getChannelData(1) = s11;
    trace->getChannelData(2) = s21;
    if (!s11.isEmpty()) {
        trace->setStartHz(ZCore::TFrequency(start));
        trace->setStopHz(ZCore::TFrequency(stop));
        qDebug().noquote() << QStringLiteral("WBQ S21 PARSER: temp_s11.size()=%1").arg(s11.size());
        qDebug().noquote() << QStringLiteral("WBQ S21 PARSER: temp_s11[0] freq=") + pointText(s11.first());
        qDebug().noquote() << QStringLiteral("WBQ S21 PARSER: temp_s11[last] freq=") + pointText(s11.last());
        qDebug().noquote() << QStringLiteral("WBQ S21 PARSER: start=%1, stop=%2")
                                  .arg(start, 0, 'f', 0)
                                  .arg(stop, 0, 'f', 0);
    }
    return trace;
}

void WBQTracesFormatStratS21Text::writePoint(QTextStream& stream, const ZData::TScanPoint& point)
{
    stream << point.value.real() << '\t' << point.value.imag();
}

void WBQTracesFormatStratS21Text::readPoint(QTextStream& stream, ZData::TScanPoint& point)
{
    double re = 0.0;
    double im = 0.0;
    stream >> re >> im;
    if (stream.status() != QTextStream::Ok)
        return;
    std::complex<float> value;
    if (!Support::toValue(re, im, Support::EValueFormat::RI, value)) {
        stream.setStatus(QTextStream::ReadCorruptData);
        return;
    }
    point.value = value;
}

} // namespace Formats
} // namespace TrM
} // namespace WBQ
} // namespace ZData
