#include "core/common/ZMath.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace ZMath = ZCore::UtilityModules::ZMath;

namespace {

ZMath::ComplexVector makeSignal(int size)
{
    ZMath::ComplexVector v(size);
    for (int i = 0; i < size; ++i)
        v[i] = std::complex<float>(std::cos(0.37f * float(i)), std::sin(0.11f * float(i)));
    return v;
}

// Bins of the transform against the sum that defines them,
// X[k] = 1/N sum_n x[n] exp(+2 pi i n k / N) over the signal zero-padded to
// N, worked out in double precision.
bool matchesDefinition(const ZMath::ComplexVector& signal, const ZMath::ComplexVector& transform)
{
    const int n = transform.size();
    for (const int k : {0, 1, 37, n / 2 - 1, n / 2, n - 1}) {
        std::complex<double> sum = 0.0;
        for (int i = 0; i < signal.size(); ++i)
            sum += std::complex<double>(signal[i]) * std::polar(1.0, 2.0 * M_PI * double(i) * k / n);
        sum /= double(n);
        if (std::abs(std::complex<double>(transform[k]) - sum) > 1e-5)
            return false;
    }
    return true;
}

void runFft(benchmark::State& state, int size)
{
    const ZMath::ComplexVector signal = makeSignal(size);
    ZMath::ComplexVector v;
    for (auto _ : state) {
        v = signal;
        ZMath::fft(v, true);
        benchmark::DoNotOptimize(v.constData());
        benchmark::ClobberMemory();
    }
    if (v.size() != 1024 || !matchesDefinition(signal, v))
        state.SkipWithError("the transform is not the discrete Fourier transform of the signal");
    state.SetItemsProcessed(state.iterations() * 1024);
}

// The distance-to-fault transform: a 1024-point pass with scaling. Each
// round works on a fresh copy (8 KiB, small next to the transform); pausing
// the timer instead would cost more than the copy.
void BM_Fft1024(benchmark::State& state)
{
    runFft(state, 1024);
}
BENCHMARK(BM_Fft1024);

// A sweep of 1000 points, padded to 1024 inside the transform.
void BM_Fft1000Padded(benchmark::State& state)
{
    runFft(state, 1000);
}
BENCHMARK(BM_Fft1000Padded);

} // namespace
