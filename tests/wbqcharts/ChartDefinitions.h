#pragma once

#include "charts/WBQ/EWBQChartType.h"

#include <cmath>
#include <complex>
#include <limits>

// Each chart type's y of a reflection or transmission value, written from
// its definition, independently of the chart code; shared by the tests of
// the processor and of the view.
namespace ChartDefinitions {

constexpr double kPi = 3.14159265358979323846;

inline double expectedY(ZChart::WBQ::EWBQChartType type, const std::complex<double>& s, double z0)
{
    using ZChart::WBQ::EWBQChartType;
    const std::complex<double> z = z0 * (1.0 + s) / (1.0 - s);
    switch (type) {
    case EWBQChartType::LOG_MAG: return 20.0 * std::log10(std::abs(s));
    case EWBQChartType::LIN_MAG: return std::abs(s);
    case EWBQChartType::LIN_PHASE: return std::arg(s) * 180.0 / kPi;
    case EWBQChartType::SWR: return (1.0 + std::abs(s)) / (1.0 - std::abs(s));
    case EWBQChartType::LOSS: return 10.0 * std::log10(std::abs(s));
    case EWBQChartType::IMP_ABS: return std::abs(z);
    case EWBQChartType::IMP_RE: return z.real();
    case EWBQChartType::IMP_IM: return z.imag();
    case EWBQChartType::SMITH:
    case EWBQChartType::POLAR: return s.imag();
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

} // namespace ChartDefinitions
