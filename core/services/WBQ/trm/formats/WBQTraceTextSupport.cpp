/*
 * Converts between the text of trace files and the values a trace holds. The option line yields a
 * unit factor and a value format, which the caller passes on to toFrequency() and toValue() or
 * toPointValue() for the numbers of a point. These return false for numbers that do not fit and
 * then leave the output argument untouched.
 */
#include "WBQTraceTextSupport.h"

#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/abstract/trm/TraceTextHeader.h"

#include <QStringList>
#include <QTextStream>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

namespace ZData {
namespace WBQ {
namespace TrM {
namespace Formats {

namespace {

constexpr double kDegToRad = 3.141592653589793 / 180.0;
// 2^64: the first value a 64-bit unsigned frequency cannot hold.
constexpr double kFrequencyLimit = 18446744073709551616.0;

// Tested before narrowing, because converting a finite double beyond the float range is undefined.
// NaN and infinity do not pass.
bool fitsFloat(double v)
{
    return std::isfinite(v) && std::fabs(v) <= static_cast<double>(FLT_MAX);
}

} // namespace

void WBQTraceTextSupport::writeHeader(QTextStream& stream, const WBQTraceData& trace, int points)
{
    ZData::TrM::TraceTextHeader::write(stream, trace.getStartHz().hz(), trace.getStopHz().hz(), points,
                                       trace.getBandwidthHz(), trace.getRefImpedance());
}

// Words are looked for anywhere in the line, in any case: "# GHz S MA R 50" gives the factor 1e9
// and MA. What is not found keeps the default of TOptions.
WBQTraceTextSupport::TOptions WBQTraceTextSupport::parseOptionLine(const QString& line)
{
    const QString upper = line.toUpper();
    TOptions options;
    if (upper.contains(QLatin1String("MHZ")))
        options.unit_factor = 1000000.0;
    else if (upper.contains(QLatin1String("GHZ")))
        options.unit_factor = 1000000000.0;
    else if (upper.contains(QLatin1String("KHZ")))
        options.unit_factor = 1000.0;
    if (upper.contains(QLatin1String("DB")))
        options.format = EValueFormat::DB;
    else if (upper.contains(QLatin1String("MA")))
        options.format = EValueFormat::MA;
    return options;
}

QString WBQTraceTextSupport::headerValue(const QString& line)
{
    return ZData::TrM::TraceTextHeader::value(line);
}

int WBQTraceTextSupport::headerCount(const QString& line)
{
    bool ok = false;
    const uint value = headerValue(line).toUInt(&ok);
    // A missing, negative or unreadable count gives 0, and so does 3000000000, which fits uint but
    // not int.
    return (ok && value <= static_cast<uint>(INT_MAX)) ? static_cast<int>(value) : 0;
}

bool WBQTraceTextSupport::toFrequency(double number, double unit_factor, quint64& hz)
{
    const double f = number * unit_factor;
    // The limit itself is refused, since 2^64 is exact as a double but overflows quint64. A
    // fraction of a hertz is cut off below.
    if (!std::isfinite(f) || f < 0.0 || f >= kFrequencyLimit)
        return false;
    hz = static_cast<quint64>(f);
    return true;
}

bool WBQTraceTextSupport::toValue(double a, double b, EValueFormat format, std::complex<float>& value)
{
    if (!fitsFloat(a) || !fitsFloat(b))
        return false;
    double re = a;
    double im = b;
    if (format != EValueFormat::RI) {
        // Values are read as floats; the polar forms are computed from them.
        const double first = static_cast<float>(a);
        const double angle = static_cast<float>(b) * kDegToRad;
        // For DB, -20 at 90 degrees gives the magnitude 10^(-20/20) = 0.1, hence about 0 + 0.1i.
        const double magnitude = (format == EValueFormat::DB) ? std::pow(10.0, first / 20.0) : first;
        re = magnitude * std::cos(angle);
        im = magnitude * std::sin(angle);
        // Inputs that fit can still give a result that does not: 1000 dB is a magnitude of 1e50.
        if (!fitsFloat(re) || !fitsFloat(im))
            return false;
    }
    value = std::complex<float>(static_cast<float>(re), static_cast<float>(im));
    return true;
}

bool WBQTraceTextSupport::toPointValue(double a, double b, EValueFormat format, std::complex<float>& value)
{
    if (std::isfinite(a) && std::isfinite(b))
        return toValue(a, b, format, value);
    // Beside a NaN or infinity, a finite number too large for a float still refuses the point.
    if ((std::isfinite(a) && !fitsFloat(a)) || (std::isfinite(b) && !fitsFloat(b)))
        return false;
    if (format == EValueFormat::RI) {
        value = std::complex<float>(static_cast<float>(a), static_cast<float>(b));
    } else {
        // A polar pair with one non-finite half has no usable real or imaginary part, so both
        // become NaN; RI keeps its halves apart.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        value = std::complex<float>(nan, nan);
    }
    return true;
}

} // namespace Formats
} // namespace TrM
} // namespace WBQ
} // namespace ZData
