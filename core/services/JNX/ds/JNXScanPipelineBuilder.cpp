/*
 * Turns the post-processing flag word into a pipeline of heap-allocated steps. The named add
 * methods share one template, which appends to the product that reset() starts and getResult()
 * hands over.
 */
#include "JNXScanPipelineBuilder.h"

#include "core/common/ZAssert.h"
#include "core/services/JNX/EJNXScanPP.h"
#include "core/services/JNX/ds/JNXPSCalibration.h"
#include "core/services/JNX/ds/JNXPSElDelay.h"
#include "core/services/JNX/ds/JNXPSRefResist.h"

namespace ZData {
namespace JNX {
namespace DS {

JNXScanPipelineBuilder::JNXScanPipelineBuilder()
{
    // add() drops its step when there is no product, so one is started here.
    reset();
}

template <typename Step>
JNXScanPipelineBuilder& JNXScanPipelineBuilder::add()
{
    // After getResult() there is no product until the next reset().
    if (Z_ASSERT_PTR(_product))
        _product->addStep(new Step());
    return *this;
}

JNXScanPipelineBuilder& JNXScanPipelineBuilder::addCalibrationStep()
{
    return add<JNXPSCalibration>();
}

JNXScanPipelineBuilder& JNXScanPipelineBuilder::addElDelayStep()
{
    return add<JNXPSElDelay>();
}

JNXScanPipelineBuilder& JNXScanPipelineBuilder::addRefResistStep()
{
    return add<JNXPSRefResist>();
}

JNXScanPipeline* JNXScanPipelineBuilder::createFromFlags(quint16 post_process)
{
    JNXScanPipelineBuilder builder;
    // Only the low byte selects steps: 0x0100 gives an empty pipeline, just as 0 does.
    const quint8 switches = quint8(post_process & 0xFF);
    // Test order is step order: the correction gets the points before the delay and resistance
    // steps change them.
    if (switches & quint8(EJNXScanPP::CALIBRATION))
        builder.addCalibrationStep();
    if (switches & quint8(EJNXScanPP::EL_DELAY))
        builder.addElDelayStep();
    if (switches & quint8(EJNXScanPP::REF_RESIST))
        builder.addRefResistStep();
    return builder.getResult();
}

} // namespace DS
} // namespace JNX
} // namespace ZData
