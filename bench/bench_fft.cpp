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

// The distance-to-fault transform: a 1024-point pass with scaling. Each
// round works on a fresh copy (8 KiB, small next to the transform); pausing
// the timer instead would cost more than the copy.
void BM_Fft1024(benchmark::State& state)
{
    const ZMath::ComplexVector signal = makeSignal(1024);
    for (auto _ : state) {
        ZMath::ComplexVector v = signal;
        ZMath::fft(v, true);
        benchmark::DoNotOptimize(v.constData());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_Fft1024);

// A sweep of 1000 points, padded to 1024 inside the transform.
void BM_Fft1000Padded(benchmark::State& state)
{
    const ZMath::ComplexVector signal = makeSignal(1000);
    for (auto _ : state) {
        ZMath::ComplexVector v = signal;
        ZMath::fft(v, true);
        benchmark::DoNotOptimize(v.constData());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Fft1000Padded);

} // namespace
