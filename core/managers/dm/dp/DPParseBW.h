#pragma once

#include "core/common/ITaggable.h"
#include "core/managers/dm/DPResult.h"

#include <QStringRef>
#include <QVector>

namespace ZData {
namespace DP {

// Bandwidths option: every value is a number of kHz.
class DPParseBW : public ZCore::ITaggable {
public:
    ~DPParseBW() override;
    QString tag() const override;

    // Fills bandwidths_hz with all values in hertz, in the device's order.
    // Any value that is no finite positive number empties the list and fails; an empty
    // value list fails and leaves the list as it was.
    static DPResult parse(const QVector<QStringRef>& values, QVector<float>& bandwidths_hz);
};

} // namespace DP
} // namespace ZData
