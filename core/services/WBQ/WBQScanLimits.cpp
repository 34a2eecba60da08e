#include "WBQScanLimits.h"

namespace ZData {
namespace WBQ {

void updateScanPacketLimits(quint16 device_type)
{
    switch (device_type) {
    case 23: // VNA_FQ
        scanPacketSize = 512;
        break;
    case 100: // VNA_WBQ1
    case 107: // VNA_WBQ1_M
        scanPacketSize = 4079;
        break;
    default:
        break;
    }
    // A request is a 2-byte header and 8 bytes per point.
    pointsPerRequest = (scanPacketSize - 2) / 8;
    pointsPerRequestBoth = pointsPerRequest / 2;
}

} // namespace WBQ
} // namespace ZData
