#include "ZMath.h"

#include "ZAssert.h"

#include <QDebug>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace ZCore {
namespace UtilityModules {
namespace ZMath {

namespace {

bool isPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

constexpr float kPi = 3.14159265358979323846f;

constexpr int kPrefixCount = 11;
constexpr int kNoPrefixIndex = 4; // exponent of index i is 3 * (i - 4)

// Ids only: the text is looked up at each call so that it follows the
// installed catalogue.
const std::array<const char*, kPrefixCount>& prefixIds()
{
    static const std::array<const char*, kPrefixCount> ids = {
        "ql_units_pico", "ql_units_nano", "ql_units_micro", "ql_units_milli", "",
        "ql_units_kilo", "ql_units_mega", "ql_units_giga", "ql_units_tera", "ql_units_peta",
        "ql_units_exa",
    };
    return ids;
}

QString prefixText(int index)
{
    if (index == kNoPrefixIndex)
        return QString();
    return qtTrId(prefixIds()[static_cast<size_t>(index)]);
}

} // namespace

QString tag()
{
    return QStringLiteral("Utility::ZMath");
}

void padVector(ComplexVector& v, int target, const std::complex<float>& value)
{
    if (v.size() < target) {
        v.reserve(target);
        while (v.size() < target)
            v.append(value);
        return;
    }
    qWarning().noquote() << tag() << ">> ZCore::UtilityModules::ZMath::padVector..";
    qWarning().noquote() << tag()
                         << QStringLiteral(">> vector size must be smaller than target size: %1 > %2")
                                .arg(v.size())
                                .arg(target);
}

void fft(ComplexVector& v, bool normalize)
{
    if (v.isEmpty())
        return;
    if (!isPowerOfTwo(v.size()))
        padVector(v, nextPowerOfTwo(v.size()), std::complex<float>(0.0f, 0.0f));

    bitReverse(v);
    fftButterflies(v, true);

    if (normalize) {
        const float scale = 1.0f / static_cast<float>(v.size());
        for (std::complex<float>& x : v)
            x = std::complex<float>(x.real() * scale, x.imag() * scale);
    }
}

void bitReverse(ComplexVector& v)
{
    const int n = v.size();
    if (n == 0)
        return;
    // Any other size would run the reversed counter past the end.
    if (!Z_ASSERT(isPowerOfTwo(n)))
        return;

    std::complex<float>* data = v.data();
    int j = 0;
    for (int i = 0; i < n; ++i) {
        if (i < j)
            std::swap(data[i], data[j]);
        int bit = n >> 1;
        while (j & bit) {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
    }
}

void fftButterflies(ComplexVector& v, bool sign)
{
    const int n = v.size();
    if (n == 0)
        return;
    if (!Z_ASSERT(isPowerOfTwo(n)))
        return;

    const float angle = sign ? kPi : -kPi;
    std::complex<float>* data = v.data();
    for (int m = 1; m < n; m <<= 1) {
        const float theta = angle / static_cast<float>(m);
        const float s = std::sin(theta / 2.0f);
        const float t = std::sin(theta);
        // Twiddle recurrence: w *= exp(i theta), written to keep the error
        // small for small angles.
        const float w_step_re = -2.0f * s * s;
        float w_re = 1.0f;
        float w_im = 0.0f;
        for (int k = 0; k < m; ++k) {
            for (int l = k; l < n; l += 2 * m) {
                const std::complex<float> u = data[l];
                const std::complex<float> x = data[l + m];
                // Plain product: std::complex's NaN-recovering multiply is
                // far slower and buys nothing here.
                const float p_re = w_re * x.real() - w_im * x.imag();
                const float p_im = w_re * x.imag() + w_im * x.real();
                data[l + m] = std::complex<float>(u.real() - p_re, u.imag() - p_im);
                data[l] = std::complex<float>(u.real() + p_re, u.imag() + p_im);
            }
            const float next_re = w_re + (w_re * w_step_re - w_im * t);
            w_im = w_im + (w_im * w_step_re + w_re * t);
            w_re = next_re;
        }
    }
}

bool fuzzyEqual(double a, double b, double eps)
{
    return std::abs(a - b) <= eps;
}

QString unitPrefix(double x, double& mantissa)
{
    if (x == 0.0 || !std::isfinite(x)) {
        mantissa = (x == 0.0) ? 0.0 : x;
        return prefixText(kNoPrefixIndex);
    }

    const double sign = x < 0.0 ? -1.0 : 1.0;
    const double magnitude = std::abs(x);
    const int p = static_cast<int>(std::floor(std::log10(magnitude)));

    int index;
    double scaled;
    if (p < -14) {
        // Below the scaled range: stay at pico with a mantissa below 1.
        index = 0;
        scaled = magnitude / 1e-12;
    } else if (p >= 21) {
        // Above exa the table ends: stay at exa with a mantissa of 1000 or more.
        index = kPrefixCount - 1;
        scaled = magnitude / 1e18;
    } else {
        scaled = std::pow(10.0, (p + 12) % 3) * (magnitude / std::pow(10.0, p));
        index = static_cast<int>(std::lround(std::max(p + 11, 0) / 3.0));
    }
    mantissa = sign * scaled;
    return prefixText(index);
}

QString toEngineeringText(double x, const QString& unit)
{
    double mantissa = 0.0;
    const QString prefix = unitPrefix(x, mantissa);
    return QString::number(mantissa, 'g', QLocale::FloatingPointShortest) + QLatin1Char(' ') + prefix + unit;
}

int nextPowerOfTwo(int n)
{
    if (n <= 0 || n > (1 << 30))
        return 0;
    uint32_t x = static_cast<uint32_t>(n) - 1u;
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    return static_cast<int>(x + 1u);
}

int lastIndex(int n)
{
    return n > 1 ? n - 1 : 0;
}

double rescaleX(QVector<QPointF>& points, uint64_t divisor, double step)
{
    const double d = static_cast<double>(divisor);
    for (int k = 0; k < points.size(); ++k) {
        QPointF& point = points[k];
        point.setX(point.x() / d + k * step);
    }
    return points.size() * step;
}

double roundDown(double x, uint16_t n)
{
    if (!std::isfinite(x))
        return x;
    // Cut the decimal value the double stands for (its DBL_DIG significant
    // digits): 2.3 is stored just below 2.3, and its binary value times 100
    // would floor to 229. Shifting the decimal exponent keeps the digits.
    const QString text = QString::number(x, 'e', DBL_DIG - 1);
    const int e = text.indexOf(QLatin1Char('e'));
    const int exponent = text.midRef(e + 1).toInt() + n;
    const double scaled = QStringLiteral("%1e%2").arg(text.left(e)).arg(exponent).toDouble();
    return std::floor(scaled) / std::pow(10.0, n);
}

} // namespace ZMath
} // namespace UtilityModules
} // namespace ZCore
