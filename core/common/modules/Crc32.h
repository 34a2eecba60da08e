#pragma once

#include <QtGlobal>
#include <array>

namespace ZCore {
namespace UtilityModules {
namespace Generics {

// Table of the reflected CRC-32 of IEEE 802.3 and zlib (polynomial
// 0xEDB88320), built once on first use.
const std::array<quint32, 256>& crc32Table();

// CRC-32 (initial value 0xFFFFFFFF, final complement) of the bytes
// [begin, end), as the device frames carry it.
quint32 crc32(const char* begin, const char* end);

} // namespace Generics
} // namespace UtilityModules
} // namespace ZCore
