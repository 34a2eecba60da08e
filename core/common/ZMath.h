#pragma once

#include <QPointF>
#include <QString>
#include <QVector>
#include <complex>
#include <cstdint>

namespace ZCore {
namespace UtilityModules {
namespace ZMath {

using ComplexVector = QVector<std::complex<float>>;

// Log tag of the math utilities.
QString tag();

// Appends copies of value until v has target elements; a target not above
// the current size changes nothing and is logged.
void padVector(ComplexVector& v, int target, const std::complex<float>& value);

// In-place radix-2 FFT with the positive exponent,
// X[k] = sum_n x[n] exp(+2 pi i n k / N), in single precision. A size that is
// not a power of two is zero-padded up to the next one first; normalize
// scales by 1/N of the padded size.
void fft(ComplexVector& v, bool normalize);

// The two stages of fft; both expect a power-of-two size.
void bitReverse(ComplexVector& v);
// sign true selects the positive exponent, false the negative one.
void fftButterflies(ComplexVector& v, bool sign);

bool fuzzyEqual(double a, double b, double eps);

// Engineering prefix of x (pico .. exa, translated) and the mantissa x
// divided by the prefix's power of ten. Values beyond the table stay on its
// end entries (mantissa below 1 under pico, 1000 and above over exa); a
// negative value yields a negative mantissa with the prefix of its
// magnitude; zero, NaN and infinities get no prefix and x as the mantissa.
QString unitPrefix(double x, double& mantissa);

// "<mantissa> <prefix><unit>", e.g. "2.4 GHz".
QString toEngineeringText(double x, const QString& unit);

// Smallest power of two not below n; 0 for n <= 0 and for n above 2^30,
// which have no such power in an int.
int nextPowerOfTwo(int n);

// n - 1, but never below 0: the index to step back to after a removal.
int lastIndex(int n);

// x = x / divisor + k * step for the k-th point; the step keeps equal
// x values strictly increasing. Returns the number of points times step.
double rescaleX(QVector<QPointF>& points, uint64_t divisor, double step);

// floor(x * 10^n) / 10^n of the decimal value of x (its DBL_DIG digits).
double roundDown(double x, uint16_t n);

} // namespace ZMath
} // namespace UtilityModules
} // namespace ZCore
