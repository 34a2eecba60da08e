#pragma once

#include "core/services/abstract/pipeline/AScanElDelayStep.h"

namespace ZData {
namespace WBQ {

class SWBQDataScan;

namespace DS {

// The electrical delay step over the WBQ data scan's value.
class WBQPSElDelay : public ZData::Abstract::AScanElDelayStep {
public:
    // Takes the WBQ data scan from the WBQ preset.
    WBQPSElDelay();
    ~WBQPSElDelay() override;

protected:
    bool readDelay(qint32& picoseconds) const override;

private:
    SWBQDataScan* _wbq_ds = nullptr;
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
