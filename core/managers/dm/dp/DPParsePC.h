#pragma once

#include "core/common/ITaggable.h"
#include "core/managers/dm/DPResult.h"

#include <QStringRef>
#include <QVector>
#include <optional>

namespace ZData {
namespace DP {

// Largest number of points the device takes in one request.
class DPParsePC : public ZCore::ITaggable {
public:
    ~DPParsePC() override;
    QString tag() const override;

    // Reads the first value as a decimal number; further values are ignored.
    // A value that does not read or does not fit leaves points empty and fails;
    // an empty value list fails and leaves points as it was.
    static DPResult parse(const QVector<QStringRef>& values, std::optional<quint16>& points);
};

} // namespace DP
} // namespace ZData
