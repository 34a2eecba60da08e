#pragma once

#include "core/common/ITaggable.h"
#include "core/managers/dm/DPResult.h"

#include <QStringRef>
#include <QVector>
#include <optional>

namespace ZData {
namespace DP {

// Number of presets the device keeps.
class DPParsePR : public ZCore::ITaggable {
public:
    ~DPParsePR() override;
    QString tag() const override;

    // Reads the first value as a decimal number; further values are ignored.
    // A value that does not read or does not fit leaves count empty and fails;
    // an empty value list fails and leaves count as it was.
    static DPResult parse(const QVector<QStringRef>& values, std::optional<quint32>& count);
};

} // namespace DP
} // namespace ZData
