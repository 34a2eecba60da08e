#pragma once

#include "core/common/TScanPoint.h"
#include "core/services/abstract/pipeline/IPipelineStep.h"

namespace ZData {
namespace Abstract {

// Electrical delay: turns each value's phase by 2*pi*f*tau, tau being the
// family data scan's delay. The delay is read on every run, so a new value takes
// effect without a rebuild. The turn of each sweep position is worked out
// once for its frequency and kept until the delay or that frequency changes.
class AScanElDelayStep : public ZData::IPipelineStep<ZData::TScanPoint> {
public:
    ~AScanElDelayStep() override;

    void executeRange(QVector<ZData::TScanPoint>& points, int from, int to) override;
    bool changedSinceLastRun() override;
    void attach(ZData::APipeline<ZData::TScanPoint>* pipeline) override;

protected:
    // The delay in picoseconds; false without a data scan (the points then
    // pass unchanged).
    virtual bool readDelay(qint32& picoseconds) const = 0;

private:
    struct TRotation {
        quint64 frequency = 0;
        float cos = 1.0f;
        float sin = 0.0f;
        bool known = false;
    };

    ZData::APipeline<ZData::TScanPoint>* _pipeline = nullptr;
    bool _ran = false;
    qint32 _delay_ps = 0;
    // By sweep position.
    QVector<TRotation> _rotations;
};

} // namespace Abstract
} // namespace ZData
