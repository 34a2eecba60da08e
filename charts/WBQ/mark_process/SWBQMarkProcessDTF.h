#pragma once

#include "charts/WBQ/AWBQMarkProcess.h"

namespace ZChart {
namespace WBQ {
namespace MarkProcess {

// Read-outs of a mark's chart point on the distance-to-fault axis.
class SWBQMarkProcessDTF : public AWBQMarkProcess {
public:
    explicit SWBQMarkProcessDTF(ZWBQMark* target_mark);

    void updateReferenceOffset() override;
    QString readout() const override;
    QString deltaReadout() const override;
    QString tableLine() const override;
};

} // namespace MarkProcess
} // namespace WBQ
} // namespace ZChart
