#pragma once

#include "core/common/TScanPoint.h"
#include "core/services/abstract/pipeline/APipeline.h"

namespace ZData {
namespace JNX {
namespace DS {

// The pipeline of the JNX sweep (one channel): calibration, electrical
// delay, reference resistance, as the switches ask.
class JNXScanPipeline : public ZData::APipeline<ZData::TScanPoint> {
};

} // namespace DS
} // namespace JNX
} // namespace ZData
