/*
 * Writes the header of a text trace file and helps to read it back: hasLabel() tells which field a
 * line carries and value() extracts its text. The labels in write() and hasLabel() must change
 * together.
 */
#include "TraceTextHeader.h"

#include <QStringList>
#include <QTextStream>

namespace ZData {
namespace TrM {

void TraceTextHeader::write(QTextStream& stream, double start_hz, double stop_hz, int points, qint64 bandwidth_hz,
                            quint16 ref_impedance)
{
    stream << "!Start (Hz):      " << start_hz << '\n';
    stream << "!Stop (Hz):       " << stop_hz << '\n';
    stream << "!Points:          " << static_cast<quint32>(qMax(points, 0)) << '\n';
    // Clamped to the quint32 range before the cast, so -1 is written as 0 instead of wrapping to
    // 4294967295.
    stream << "!Bandwidth (Hz):  " << static_cast<quint32>(qBound<qint64>(0, bandwidth_hz, 0xFFFFFFFF)) << '\n';
    stream << "!Data:\n# Hz S RI R " << ref_impedance << '\n';
}

QString TraceTextHeader::value(const QString& line)
{
    // The last part counts: "!Points:          201" yields "201", and a line without a colon comes
    // back whole, trimmed.
    const QStringList parts = line.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last().trimmed();
}

bool TraceTextHeader::hasLabel(const QString& line, EField field)
{
    switch (field) {
    case EField::START:
        return line.startsWith(QLatin1String("!Start"));
    case EField::STOP:
        return line.startsWith(QLatin1String("!Stop"));
    case EField::POINTS:
        return line.startsWith(QLatin1String("!Points"));
    case EField::BANDWIDTH:
        return line.startsWith(QLatin1String("!Bandwidth"));
    }
    return false;
}

} // namespace TrM
} // namespace ZData
