#pragma once

#include "core/common/modules/TWrapCounter.h"

namespace ZData {
namespace JNX {
namespace CAL {

// Base of a one-port calibration and of its VCO tables: both travel to and
// from the instrument in parts, counted by two part counters (A and B).
class AJNXCalibData {
public:
    static constexpr int COUNTER_A = 0;
    static constexpr int COUNTER_B = 1;

    virtual ~AJNXCalibData();

    // Everything back to the empty state.
    virtual void resetAll() = 0;
    // Advances counter A (flag 0) or B (flag 1); true when it wrapped.
    // Other flags give false.
    virtual bool advanceCounter(int flag);
    // The index of counter A or B; -1 for other flags.
    virtual int counterValue(int flag) const;
    // The transfer cursor back to 0.
    virtual void resetCursor() = 0;
    // The stored values to 0.
    virtual void clearData() = 0;

protected:
    AJNXCalibData(quint32 limit_a, quint32 limit_b);
    AJNXCalibData(const AJNXCalibData&) = default;
    AJNXCalibData& operator=(const AJNXCalibData&) = default;

    ZCore::UtilityModules::Generics::TWrapCounter _counter_a;
    ZCore::UtilityModules::Generics::TWrapCounter _counter_b;
};

} // namespace CAL
} // namespace JNX
} // namespace ZData
