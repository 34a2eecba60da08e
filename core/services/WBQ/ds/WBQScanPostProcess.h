#pragma once

#include "core/services/WBQ/EWBQScanPP.h"

#include <QtGlobal>

namespace ZData {
namespace WBQ {
namespace DS {

// The post-processing switches of the scan (one flag word of EWBQScanPP
// bits) and the values the electrical delay and reference resistance steps
// apply.
class WBQScanPostProcess {
public:
    static constexpr qint32 EL_DELAY_LIMIT_PS = 9999;
    static constexpr quint16 REF_RESIST_MIN = 25;
    static constexpr quint16 REF_RESIST_MAX = 100;
    static constexpr quint16 DEFAULT_REF_RESIST = 50;

    quint16 flags() const;
    bool isApplied(EWBQScanPP bit) const;
    void setApplied(EWBQScanPP bit, bool enabled);

    qint32 elDelayValue() const;
    quint16 refResistValue() const;
    // Clamped to -EL_DELAY_LIMIT_PS..EL_DELAY_LIMIT_PS.
    void setElDelayValue(qint32 picoseconds);
    // Clamped to REF_RESIST_MIN..REF_RESIST_MAX.
    void setRefResistValue(quint16 ohms);
    // The reference resistance while its step is on, else 50 ohms.
    float refImpedance() const;

private:
    quint16 _flags = 0;
    qint32 _el_delay_value = 0;
    quint16 _ref_resist_value = DEFAULT_REF_RESIST;
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
