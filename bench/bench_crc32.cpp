#include "core/common/modules/Crc32.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

// CRC-32 of one large device frame: header and payload, 4 KiB.
static void BM_Crc32Frame4KiB(benchmark::State& state)
{
    QByteArray frame(4096, '\0');
    for (int i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    const char* begin = frame.constData();
    const char* end = begin + frame.size();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZCore::UtilityModules::Generics::crc32(begin, end));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * frame.size());
}
BENCHMARK(BM_Crc32Frame4KiB);
