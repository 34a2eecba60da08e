#include "KHMScanPipelineBuilder.h"

#include "core/common/ZAssert.h"
#include "core/services/khm/EKHMScanPP.h"
#include "core/services/khm/ds/KHMPSCalibration.h"

namespace ZData {
namespace KHM {
namespace DS {

KHMScanPipelineBuilder::KHMScanPipelineBuilder()
{
    reset();
}

KHMScanPipelineBuilder& KHMScanPipelineBuilder::addCalibrationStep()
{
    // After getResult() there is no product until the next reset().
    if (Z_ASSERT_PTR(_product))
        _product->addStep(new KHMPSCalibration());
    return *this;
}

KHMScanPipeline* KHMScanPipelineBuilder::build(quint16 post_process)
{
    KHMScanPipelineBuilder builder;
    if (post_process & quint16(EKHMScanPP::THROUGH_CALIBRATION))
        builder.addCalibrationStep();
    return builder.getResult();
}

} // namespace DS
} // namespace KHM
} // namespace ZData
