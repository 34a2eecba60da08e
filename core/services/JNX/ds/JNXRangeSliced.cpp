#include "JNXRangeSliced.h"

namespace ZData {
namespace JNX {
namespace DS {

JNXRangeSliced::JNXRangeSliced(QObject* parent)
    : ARangeSliced(MIN_FREQUENCY_MHZ, MAX_FREQUENCY_MHZ, MAX_POINTS, QStringLiteral("JNXRangeSliced"), parent)
{
    // Before a start-up a whole sweep would be one request, more points than
    // its signed count byte holds.
    setSliceLength(SLICE_LENGTH);
}

JNXRangeSliced::~JNXRangeSliced() {}

void JNXRangeSliced::updateSliceLength()
{
    setSliceLength(SLICE_LENGTH);
}

} // namespace DS
} // namespace JNX
} // namespace ZData
