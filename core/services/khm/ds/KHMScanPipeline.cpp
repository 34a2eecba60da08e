#include "KHMScanPipeline.h"

namespace ZData {
namespace KHM {
namespace DS {

KHMScanPipeline::~KHMScanPipeline() {}

} // namespace DS
} // namespace KHM
} // namespace ZData
