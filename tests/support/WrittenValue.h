#pragma once

#include <cmath>

namespace TestSupport {

// A part of a value read back from a trace text: the same NaN or infinity
// (a value not measured), a finite one to the 6 decimals written.
inline bool readBackAs(float written, float read)
{
    if (std::isnan(written))
        return std::isnan(read);
    if (std::isinf(written))
        return read == written;
    return std::abs(double(written) - double(read)) <= 0.5e-6 + 1e-7;
}

} // namespace TestSupport
