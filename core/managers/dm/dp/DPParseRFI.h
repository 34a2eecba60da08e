#pragma once

#include "core/common/ITaggable.h"
#include "core/managers/dm/DPResult.h"

#include <QStringRef>
#include <QVector>

namespace ZData {
namespace DP {

// RF inputs option: one signed 8-bit setting per value.
class DPParseRFI : public ZCore::ITaggable {
public:
    ~DPParseRFI() override;
    QString tag() const override;

    // Reads every value as a signed 16-bit decimal and keeps its low 8 bits
    // (200 becomes -56). A value that does not read empties the list and
    // fails; an empty value list fails and leaves the list as it was.
    static DPResult parse(const QVector<QStringRef>& values, QVector<qint8>& settings);
};

} // namespace DP
} // namespace ZData
