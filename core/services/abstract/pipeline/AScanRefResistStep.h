#pragma once

#include "core/common/TScanPoint.h"
#include "core/services/abstract/pipeline/IPipelineStep.h"

namespace ZData {
namespace Abstract {

// Reference resistance: re-expresses each reflection value, measured
// against the 50-ohm system, against the family data scan's reference
// resistance.
// The resistance is read on every run.
class AScanRefResistStep : public ZData::IPipelineStep<ZData::TScanPoint> {
public:
    ~AScanRefResistStep() override;

    void executeRange(QVector<ZData::TScanPoint>& points, int from, int to) override;
    bool changedSinceLastRun() override;
    void attach(ZData::APipeline<ZData::TScanPoint>* pipeline) override;

protected:
    // The resistance in ohms; false without a data scan (the points then
    // pass unchanged).
    virtual bool readOhms(quint16& ohms) const = 0;

private:
    ZData::APipeline<ZData::TScanPoint>* _pipeline = nullptr;
    bool _ran = false;
    quint16 _ohms = 0;
};

} // namespace Abstract
} // namespace ZData
