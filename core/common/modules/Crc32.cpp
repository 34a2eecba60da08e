#include "Crc32.h"

namespace ZCore {
namespace UtilityModules {
namespace Generics {

namespace {

std::array<quint32, 256> buildCrc32Table()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 entry = i;
        for (int bit = 0; bit < 8; ++bit)
            entry = (entry & 1u) ? (entry >> 1) ^ 0xEDB88320u : entry >> 1;
        table[i] = entry;
    }
    return table;
}

} // namespace

const std::array<quint32, 256>& crc32Table()
{
    static const std::array<quint32, 256> the_table = buildCrc32Table();
    return the_table;
}

quint32 crc32(const char* begin, const char* end)
{
    const std::array<quint32, 256>& table = crc32Table();
    quint32 crc = 0xFFFFFFFFu;
    for (const char* p = begin; p != end; ++p)
        crc = table[(crc ^ static_cast<uchar>(*p)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

} // namespace Generics
} // namespace UtilityModules
} // namespace ZCore
