/*
 * Assembles a scan pipeline step by step, or in one call from a flag word. The constructor's
 * reset() provides the empty product, the add methods append to it, and getResult() hands it over
 * and ends the builder's use until another reset().
 */
#include "WBQScanPipelineBuilder.h"

#include "core/common/ZAssert.h"
#include "core/services/WBQ/EWBQScanPP.h"
#include "core/services/WBQ/ds/WBQPSCalibration.h"
#include "core/services/WBQ/ds/WBQPSElDelay.h"
#include "core/services/WBQ/ds/WBQPSRefResist.h"

namespace ZData {
namespace WBQ {
namespace DS {

WBQScanPipelineBuilder::WBQScanPipelineBuilder()
{
    reset();
}

template <typename Step>
WBQScanPipelineBuilder& WBQScanPipelineBuilder::add()
{
    // After getResult() there is no product until the next reset().
    if (Z_ASSERT_PTR(_product))
        _product->addStep(new Step());
    return *this;
}

WBQScanPipelineBuilder& WBQScanPipelineBuilder::addCalibrationStep()
{
    return add<WBQPSCalibration>();
}

WBQScanPipelineBuilder& WBQScanPipelineBuilder::addElDelayStep()
{
    return add<WBQPSElDelay>();
}

WBQScanPipelineBuilder& WBQScanPipelineBuilder::addRefResistStep()
{
    return add<WBQPSRefResist>();
}

WBQScanPipeline* WBQScanPipelineBuilder::createFromFlags(quint16 post_process)
{
    // A flag word with none of the three bits set still gives a pipeline, only without steps. The
    // caller has to set the channel before running it, as the calibration step corrects nothing
    // under NO_CHANNEL.
    WBQScanPipelineBuilder builder;
    if (post_process & quint16(EWBQScanPP::CALIBRATION))
        builder.addCalibrationStep();
    if (post_process & quint16(EWBQScanPP::EL_DELAY))
        builder.addElDelayStep();
    if (post_process & quint16(EWBQScanPP::REF_RESIST))
        builder.addRefResistStep();
    return builder.getResult();
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
