#include "OnePortStandardsCheck.h"

#include <cmath>

namespace ZData {
namespace Abstract {
namespace CAL {

namespace {

bool finite(const std::complex<float>& value)
{
    return std::isfinite(value.real()) && std::isfinite(value.imag());
}

} // namespace

bool OnePortStandardsCheck::usable(const std::complex<float>* open, const std::complex<float>* short_,
                                   const std::complex<float>* load, quint16 count)
{
    if (open == nullptr || short_ == nullptr || load == nullptr || count == 0)
        return false;
    for (quint16 i = 0; i < count; ++i) {
        if (!finite(open[i]) || !finite(short_[i]) || !finite(load[i])
            || std::norm(open[i] - short_[i]) < MIN_OPEN_SHORT_NORM)
            return false;
    }
    return true;
}

} // namespace CAL
} // namespace Abstract
} // namespace ZData
