#pragma once

#include <QtGlobal>
#include <complex>

namespace ZData {
namespace Abstract {
namespace CAL {

// Whether measured open, short and load can correct a sweep: at every point
// all three are finite and open and short are apart (the one-port error
// terms divide by their difference). A slot cut while it was written holds
// its range with zero points, which fails here.
class OnePortStandardsCheck {
public:
    // Open and short closer than this (squared magnitude of the difference)
    // give no error terms.
    static constexpr float MIN_OPEN_SHORT_NORM = 1e-12f;

    static bool usable(const std::complex<float>* open, const std::complex<float>* short_,
                       const std::complex<float>* load, quint16 count);
};

} // namespace CAL
} // namespace Abstract
} // namespace ZData
