#include "core/common/modules/Crc32.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

namespace {

// The reflected CRC-32 (polynomial 0xEDB88320) bit by bit, from its
// definition: what the table-driven sum must give.
quint32 crc32ByBits(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1u) ? 0xEDB88320u : 0u);
    }
    return ~crc;
}

} // namespace

// CRC-32 of one large device frame: header and payload, 4 KiB.
static void BM_Crc32Frame4KiB(benchmark::State& state)
{
    QByteArray frame(4096, '\0');
    for (int i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    const char* begin = frame.constData();
    const char* end = begin + frame.size();
    quint32 sum = 0;
    for (auto _ : state) {
        sum = ZCore::UtilityModules::Generics::crc32(begin, end);
        benchmark::DoNotOptimize(sum);
    }
    if (sum != crc32ByBits(frame))
        state.SkipWithError("the sum is not the CRC-32 of the frame");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * frame.size());
}
BENCHMARK(BM_Crc32Frame4KiB);
