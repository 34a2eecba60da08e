#pragma once

#include "core/services/abstract/ARangeSliced.h"

namespace ZData {
namespace JNX {
namespace DS {

// Sweep range of the JNX data scan: 1 to 6200 MHz until the instrument
// reports its own, at most 1000 points, slices of 124 points.
class JNXRangeSliced : public ZData::Abstract::ARangeSliced {
    Q_OBJECT
public:
    static constexpr quint64 MIN_FREQUENCY_MHZ = 1;
    static constexpr quint64 MAX_FREQUENCY_MHZ = 6200;
    // The accumulator's passes hold this many points.
    static constexpr quint32 MAX_POINTS = 1000;
    // Points of one scan request; its count byte is signed.
    static constexpr quint16 SLICE_LENGTH = 124;

    explicit JNXRangeSliced(QObject* parent = nullptr);
    ~JNXRangeSliced() override;

    // The slice length of a started device (already set at construction,
    // so no request ever carries more points).
    void updateSliceLength();
};

} // namespace DS
} // namespace JNX
} // namespace ZData
