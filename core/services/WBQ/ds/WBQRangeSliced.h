#pragma once

#include "core/services/abstract/ARangeSliced.h"

namespace ZData {
namespace WBQ {
namespace DS {

// Sweep range of the WBQ data scan: the WBQ frequency limits, slices that
// fit the packets of the connected instrument.
class WBQRangeSliced : public ZData::Abstract::ARangeSliced {
    Q_OBJECT
public:
    explicit WBQRangeSliced(QObject* parent = nullptr);
    ~WBQRangeSliced() override;

    // Slice length from the packet limits of the connected instrument.
    void updateSliceLength(bool single_channel);
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
