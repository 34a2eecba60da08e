#pragma once

#include "charts/WBQ/AWBQMarkProcess.h"

namespace ZChart {
namespace WBQ {
namespace MarkProcess {

// Read-outs of the scan point under a mark on a frequency axis.
class SWBQMarkProcessFreq : public AWBQMarkProcess {
public:
    explicit SWBQMarkProcessFreq(ZWBQMark* target_mark);

    void updateReferenceOffset() override;
    QString readout() const override;
    QString deltaReadout() const override;
    QString tableLine() const override;
};

} // namespace MarkProcess
} // namespace WBQ
} // namespace ZChart
