#pragma once

#include <QString>
#include <QtGlobal>

class QTextStream;

namespace ZData {
namespace TrM {

// The six header lines the trace texts of every family begin with, and the
// reading of one header value.
class TraceTextHeader {
public:
    // The labelled lines, in the order they are written.
    enum class EField { START, STOP, POINTS, BANDWIDTH };

    // Labels padded with blanks to 18 characters; the stream's number
    // settings apply to start and stop. A negative points count or
    // bandwidth is written as 0; the bandwidth is an unsigned 32-bit count
    // (larger values are written as its largest).
    static void write(QTextStream& stream, double start_hz, double stop_hz, int points, qint64 bandwidth_hz,
                      quint16 ref_impedance);
    // The text after the last ":" of a header line, trimmed; empty for a
    // line without text.
    static QString value(const QString& line);
    // The line begins with the field's label ("!Start", "!Stop", "!Points",
    // "!Bandwidth"), with or without a unit after it.
    static bool hasLabel(const QString& line, EField field);
};

} // namespace TrM
} // namespace ZData
