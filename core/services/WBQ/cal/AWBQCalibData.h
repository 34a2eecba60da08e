#pragma once

#include "core/common/modules/TWrapCounter.h"

namespace ZData {
namespace WBQ {
namespace CAL {

// Base of a calibration and of its VCO tables: both are read from the
// instrument in parts, counted by the part counter.
class AWBQCalibData {
public:
    // Everything back to the empty state.
    virtual void resetAll() = 0;
    // Advances the part counter; true when it wrapped back to 0.
    virtual bool nextPart();
    // True when the counter's index is at or above its limit.
    virtual bool arePartsDone() const;
    // The received-points counters to 0.
    virtual void resetReceived() = 0;
    // The measurement arrays to 0.
    virtual void clear() = 0;
    virtual ~AWBQCalibData();

    const ZCore::UtilityModules::Generics::TWrapCounter& getPartCounter() const { return _part_counter; }

protected:
    AWBQCalibData() = default;
    AWBQCalibData(const AWBQCalibData&) = default;
    AWBQCalibData& operator=(const AWBQCalibData&) = default;

    ZCore::UtilityModules::Generics::TWrapCounter _part_counter;
};

} // namespace CAL
} // namespace WBQ
} // namespace ZData
