#pragma once

#include <QtGlobal>

namespace ZCore {

// A frequency in hertz. Units are counts of hertz per unit.
class TFrequency {
public:
    static constexpr quint64 MHz = 1000000;
    static constexpr quint64 GHz = 1000000000;

    constexpr explicit TFrequency(double hz)
        : _hz(hz)
    {
    }
    // count x unit, e.g. (24, MHz) is 24 MHz.
    constexpr TFrequency(double count, quint64 unit)
        : _hz(count * static_cast<double>(unit))
    {
    }

    static const TFrequency& zero();

    constexpr double hz() const { return _hz; }
    constexpr double mhz() const { return _hz / 1000000.0; }

    // Whole hertz, truncated toward zero, defined for any double: NaN and
    // negative values give 0, values beyond 64 bits the largest count.
    static quint64 toWholeHz(double hz);
    quint64 wholeHz() const { return toWholeHz(_hz); }

    // <= and >= negate the strict opposite, so they hold when a NaN is involved.
    constexpr bool operator<(const TFrequency& other) const { return _hz < other._hz; }
    constexpr bool operator>(const TFrequency& other) const { return _hz > other._hz; }
    constexpr bool operator<=(const TFrequency& other) const { return !(_hz > other._hz); }
    constexpr bool operator>=(const TFrequency& other) const { return !(_hz < other._hz); }

private:
    double _hz;
};

} // namespace ZCore
