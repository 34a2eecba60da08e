#include "AWBQCalibData.h"

namespace ZData {
namespace WBQ {
namespace CAL {

AWBQCalibData::~AWBQCalibData() {}

bool AWBQCalibData::nextPart()
{
    return _part_counter.increment();
}

bool AWBQCalibData::arePartsDone() const
{
    return _part_counter.index >= _part_counter.limit;
}

} // namespace CAL
} // namespace WBQ
} // namespace ZData
