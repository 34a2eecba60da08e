/*
 * Keeps the two part counters of a calibration transfer and picks one by flag; derived classes
 * supply the limits and the data. An unknown flag changes nothing.
 */
#include "AJNXCalibData.h"

namespace ZData {
namespace JNX {
namespace CAL {

AJNXCalibData::AJNXCalibData(quint32 limit_a, quint32 limit_b)
{
    _counter_a.setLimit(limit_a);
    _counter_b.setLimit(limit_b);
}

AJNXCalibData::~AJNXCalibData() {}

bool AJNXCalibData::advanceCounter(int flag)
{
    switch (flag) {
    case COUNTER_A: return _counter_a.increment();
    case COUNTER_B: return _counter_b.increment();
    default: return false;
    }
}

int AJNXCalibData::counterValue(int flag) const
{
    switch (flag) {
    case COUNTER_A: return int(_counter_a.index);
    case COUNTER_B: return int(_counter_b.index);
    default: return -1;
    }
}

} // namespace CAL
} // namespace JNX
} // namespace ZData
