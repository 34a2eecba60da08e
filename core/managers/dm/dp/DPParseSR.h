#pragma once

#include "core/common/ITaggable.h"
#include "core/managers/dm/DPResult.h"

#include <QStringRef>
#include <QVector>
#include <optional>

namespace ZData {
namespace DP {

// Scan range option: lowest and highest frequency in hertz.
class DPParseSR : public ZCore::ITaggable {
public:
    // Frequencies are held as doubles, which hold every whole hertz up to
    // 2^53 exactly; a limit above that would come back as another number.
    static constexpr quint64 MAX_FREQUENCY_HZ = quint64(1) << 53;

    ~DPParseSR() override;
    QString tag() const override;

    // Reads the first two values as unsigned 64-bit decimals; further values
    // are ignored. Fewer than two values, a value that does not read, a
    // value above MAX_FREQUENCY_HZ or a minimum above the maximum leaves both
    // empty and fails; an empty value list fails and leaves both as they
    // were.
    static DPResult parse(const QVector<QStringRef>& values, std::optional<quint64>& minimum_hz,
                          std::optional<quint64>& maximum_hz);
};

} // namespace DP
} // namespace ZData
