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
    // Slot numbers travel in a 16-bit word.
    static constexpr quint32 MAX_ADDRESSABLE_PRESETS = 0xFFFF;
    // More than any instrument has; a larger count is cut to this many, so
    // that a page listing the slots stays small.
    static constexpr quint32 MAX_PRESETS = 255;

    ~DPParsePR() override;
    QString tag() const override;

    // Reads the first value as a decimal number; further values are ignored.
    // A value that does not read, or names slots beyond the 16-bit slot
    // number, leaves count empty and fails; a count above MAX_PRESETS is
    // taken as MAX_PRESETS, with a warning. An empty value list fails and
    // leaves count as it was.
    static DPResult parse(const QVector<QStringRef>& values, std::optional<quint32>& count);
};

} // namespace DP
} // namespace ZData
