#pragma once

#include <QVector>
#include <limits>

namespace TestSupport {

// Reflections at the edges of what a network analyzer reports, as the real
// part of Γ (imaginary part 0): a perfect match, a tiny one, total
// reflection, an impossible one and values that were not measured.
struct EdgeReflection {
    const char* name;
    float re;
};

inline const QVector<EdgeReflection>& edgeReflections()
{
    static const QVector<EdgeReflection> reflections{
        {"0", 0.0f},
        {"1e-9", 1e-9f},
        {"1", 1.0f},
        {"1.5", 1.5f},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
        {"+inf", std::numeric_limits<float>::infinity()},
        {"-inf", -std::numeric_limits<float>::infinity()},
    };
    return reflections;
}

// A value the chart does not draw (a series skips any y that is not finite).
constexpr double NOT_DRAWN = std::numeric_limits<double>::quiet_NaN();

// What each point chart type draws for the reflections above, in their
// order, with the clamp ranges log mag -100 .. 20 dB, lin mag 0 .. 1, phase
// -180 .. 180 and SWR 1 .. 1000: the y, or for Smith and polar the x.
struct EdgeChartValues {
    const char* type;
    double values[7];
};

inline const QVector<EdgeChartValues>& edgeChartValues()
{
    const double nd = NOT_DRAWN;
    static const QVector<EdgeChartValues> table{
        {"LOG_MAG", {-100.0, -100.0, 0.0, 3.5218252, nd, nd, nd}},
        {"LIN_MAG", {0.0, 1e-9, 1.0, 1.0, nd, nd, nd}},
        {"LIN_PHASE", {0.0, 0.0, 0.0, 0.0, nd, nd, nd}},
        {"SWR", {1.0, 1.0, 1000.0, nd, nd, nd, nd}},
        {"LOSS", {-100.0, -90.0, 0.0, 1.7609126, nd, nd, nd}},
        {"SMITH", {0.0, 1e-9, 0.99, 0.99, nd, nd, nd}},
        {"POLAR", {0.0, 1e-9, 0.99, 0.99, nd, nd, nd}},
        {"IMP_ABS", {50.0, 50.0, nd, 250.0, nd, nd, nd}},
        {"IMP_RE", {50.0, 50.0, nd, -250.0, nd, nd, nd}},
        {"IMP_IM", {0.0, 0.0, nd, 0.0, nd, nd, nd}},
    };
    return table;
}

} // namespace TestSupport
