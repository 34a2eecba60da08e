/*
 * Builds notification keys, converts them to and from one 64-bit number, and hashes and prints
 * them. Equality compares the packed form, so category and subtopic both count.
 */
#include "ZNotification.h"

namespace ZCore {
namespace NM {

ZNotification::ZNotification(ECategory category_, quint64 subtopic)
    : category(category_)
    , _subtopic(subtopic & SubtopicMask)
{
}

// For example, 0x0400000000000007 splits into category 4 (UI) and subtopic 7.
ZNotification::ZNotification(quint64 packed)
    : category(static_cast<ECategory>(packed >> 56))
    , _subtopic(packed & SubtopicMask)
{
}

ZNotification ZNotification::fromPacked(quint64 packed)
{
    return ZNotification(packed);
}

quint64 ZNotification::packed() const
{
    // The category is widened before the shift, because shifting a 32-bit int by 56 bits is
    // undefined.
    return (quint64(static_cast<uint8_t>(category)) << 56) | quint64(_subtopic);
}

QString ZNotification::toString() const
{
    return QStringLiteral("{category: %1, subtopic: %2}")
        .arg(EnumPrinter<ECategory>::toString(category), QString::number(quint64(_subtopic)));
}

// Uses the low 32 bits of the subtopic; keys that differ only above them, or only in category,
// share a hash and are told apart by operator==.
uint qHash(const ZNotification& key, uint seed)
{
    return uint(key.subtopic() & 0xFFFFFFFFu) ^ seed;
}

} // namespace NM

QString EnumPrinter<NM::ZNotification::ECategory>::toString(NM::ZNotification::ECategory value)
{
    using ECategory = NM::ZNotification::ECategory;
    switch (value) {
    case ECategory::APP:
        return QStringLiteral("ECategory::APP");
    case ECategory::CHARTS:
        return QStringLiteral("ECategory::CHARTS");
    case ECategory::MANAGER:
        return QStringLiteral("ECategory::MANAGER");
    case ECategory::SERVICE:
        return QStringLiteral("ECategory::SERVICE");
    case ECategory::UI:
        return QStringLiteral("ECategory::UI");
    case ECategory::UNDEFINED:
        return QStringLiteral("ECategory::UNDEFINED");
    }
    // Reached by values without a name, which the packed constructor can produce because it casts
    // whatever byte it finds.
    return EnumPrinterSupport::unknownValue("enum ZCore::NM::ZNotification::ECategory",
                                            QString::number(static_cast<uint8_t>(value)));
}

} // namespace ZCore
