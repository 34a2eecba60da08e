#pragma once

#include "core/common/ITaggable.h"
#include "core/managers/dm/DPResult.h"

#include <QStringRef>
#include <QVector>

namespace ZData {
namespace KHM {
namespace DP {

// Multi-scan option of the KHM instruments: whether they sweep up to four
// ranges in turn.
class KHMDPParseMScan : public ZCore::ITaggable {
public:
    ~KHMDPParseMScan() override;
    QString tag() const override;

    // multi_scan := the first value, a signed 16-bit decimal, is above 0.
    // An empty list fails and leaves the flag; a value that does not read
    // fails and leaves it false.
    static ZData::DP::DPResult parse(const QVector<QStringRef>& values, bool& multi_scan);
};

} // namespace DP
} // namespace KHM
} // namespace ZData
