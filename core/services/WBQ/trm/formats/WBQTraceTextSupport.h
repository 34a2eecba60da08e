#pragma once

#include <QString>
#include <QtGlobal>
#include <complex>

class QTextStream;

namespace ZData {
namespace WBQ {
namespace TrM {

class WBQTraceData;

namespace Formats {

// What the one-port and the two-port trace texts share: the header lines,
// the option line, and the checked conversion of the numbers of a point line.
class WBQTraceTextSupport {
public:
    enum class EValueFormat { RI, DB, MA };

    // Unit factor and value format of an option line ("# MHz S DB R 50").
    struct TOptions {
        double unit_factor = 1.0;
        EValueFormat format = EValueFormat::RI;
    };

    // The six header lines; "!Points:" shows the count of point lines that
    // follow, which the caller passes.
    static void writeHeader(QTextStream& stream, const WBQTraceData& trace, int points);

    static TOptions parseOptionLine(const QString& line);
    // The text after the last ":" of a header line, trimmed.
    static QString headerValue(const QString& line);
    // An unsigned decimal header value that fits a signed 32-bit field, else 0.
    static int headerCount(const QString& line);

    // number × unit factor as whole hertz; false when that is no frequency
    // (not finite, negative or beyond 64 bits).
    static bool toFrequency(double number, double unit_factor, quint64& hz);
    // The complex value of the pair (a, b) read in the given format; false
    // when the pair or the result is not a finite single-precision value.
    static bool toValue(double a, double b, EValueFormat format, std::complex<float>& value);
    // The value of a point line. As toValue, but a pair with a part that is
    // NaN or infinite is a value not measured (the writers print one as nan
    // or inf): kept as read in RI, NaN in the polar forms, and drawn as a
    // gap. False, as in toValue, for a finite part beyond single precision.
    static bool toPointValue(double a, double b, EValueFormat format, std::complex<float>& value);
};

} // namespace Formats
} // namespace TrM
} // namespace WBQ
} // namespace ZData
