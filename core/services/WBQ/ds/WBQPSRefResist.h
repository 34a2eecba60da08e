#pragma once

#include "core/services/abstract/pipeline/AScanRefResistStep.h"

namespace ZData {
namespace WBQ {

class SWBQDataScan;

namespace DS {

// The reference resistance step over the WBQ data scan's value.
class WBQPSRefResist : public ZData::Abstract::AScanRefResistStep {
public:
    // Takes the WBQ data scan from the WBQ preset.
    WBQPSRefResist();
    ~WBQPSRefResist() override;

protected:
    bool readOhms(quint16& ohms) const override;

private:
    SWBQDataScan* _wbq_ds = nullptr;
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
