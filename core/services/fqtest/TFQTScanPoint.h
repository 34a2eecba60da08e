#pragma once

#include <QtGlobal>

namespace ZData {
namespace FQT {

// One level of one FQT channel.
struct TFQTScanPoint {
    quint64 frequency = 0; // hertz
    float level = 0.0f;
};

} // namespace FQT
} // namespace ZData
