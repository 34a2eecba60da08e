#pragma once

#include "core/common/EnumPrinter.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace ZCore {
namespace NM {

// Key of a notification: an 8-bit category and a 56-bit subtopic. The packed
// form puts the category in bits 56..63 and the subtopic in bits 0..55.
class ZNotification {
public:
    enum class ECategory : uint8_t {
        APP = 0,
        CHARTS = 1,
        MANAGER = 2,
        SERVICE = 3,
        UI = 4,
        UNDEFINED = 255,
    };

    static constexpr quint64 SubtopicMask = (quint64(1) << 56) - 1;

    // Keeps only the low 56 bits of the subtopic.
    ZNotification(ECategory category, quint64 subtopic);
    explicit ZNotification(quint64 packed);

    static ZNotification fromPacked(quint64 packed);

    quint64 packed() const;
    quint64 subtopic() const { return _subtopic; }
    QString toString() const;

    bool operator==(const ZNotification& other) const { return packed() == other.packed(); }
    bool operator!=(const ZNotification& other) const { return !(*this == other); }

    ECategory category;

private:
    quint64 _subtopic : 56;
};

// The category does not enter the hash: keys of one category differ by subtopic.
uint qHash(const ZNotification& key, uint seed = 0);

} // namespace NM

template <>
struct EnumPrinter<NM::ZNotification::ECategory> {
    static QString toString(NM::ZNotification::ECategory value);
};

} // namespace ZCore
