#pragma once

#include "charts/KHM/AKHMMarkProcess.h"

namespace ZChart {
namespace KHM {
namespace MarkProcess {

// Read-outs of the spectrum point under a mark and its marks-table entry.
class SKHMMarkProcessFreq : public AKHMMarkProcess {
public:
    static constexpr int LINE_WIDTH = 23;

    explicit SKHMMarkProcessFreq(ZKHMMark* target_mark);

    void updateReferenceOffset() override;
    QString readout() const override;
    QString deltaReadout() const override;
    QString tableLine() const override;

    // The read-out of a mark without data.
    static QString noDataText();
    // The frequency of a table entry: a delta mark's signed offset from its
    // reference, any other mark's frequency, both in MHz.
    static QString frequencyText(double freq_mhz, double offset_mhz, bool is_delta, int precision);
    // The entry: name left and frequency with its unit right in 23
    // characters (never shortened), the read-out, a blank line.
    static QString tableLineText(const QString& name, const QString& frequency, const QString& unit,
                                 const QString& readout);
};

} // namespace MarkProcess
} // namespace KHM
} // namespace ZChart
