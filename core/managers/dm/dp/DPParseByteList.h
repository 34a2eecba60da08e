#pragma once

#include "core/common/EDeviceOptions.h"
#include "core/managers/dm/DPResult.h"

#include <QStringRef>
#include <QVector>

namespace ZData {
namespace DP {

// The common reading of the RF input and output options: one signed 8-bit
// setting per value.
class DPParseByteList {
public:
    // Reads every value as a signed 16-bit decimal and keeps its low 8 bits
    // (200 becomes -56). A value that does not read empties the list and
    // fails; an empty value list fails and leaves the list as it was. On
    // success the result names the given option.
    static DPResult parse(const QVector<QStringRef>& values, QVector<qint8>& settings, EDeviceOptions option);
};

} // namespace DP
} // namespace ZData
