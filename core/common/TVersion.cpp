#include "TVersion.h"

#include <QStringList>
#include <limits>
#include <tuple>

namespace ZCore {

namespace {

constexpr quint32 FailedField = 0xFFFFFFFFu;

// A part that is not a number reads as 0. Negative numbers keep their 32-bit
// pattern, so "-1" gives the all-ones field, as does "4294967295".
quint32 readField(const QString& part)
{
    bool ok = false;
    const qlonglong value = part.toLongLong(&ok, 10);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > qlonglong(FailedField))
        return 0;
    return static_cast<quint32>(value);
}

} // namespace

TVersion::TVersion(quint32 major_, quint32 minor_, quint32 patch_)
    : major(major_)
    , minor(minor_)
    , patch(patch_)
{
}

TVersion::TVersion(const QVector<int>& parts)
{
    if (parts.size() != 3) {
        *this = failed();
        return;
    }
    major = static_cast<quint32>(parts[0]);
    minor = static_cast<quint32>(parts[1]);
    patch = static_cast<quint32>(parts[2]);
}

TVersion::TVersion(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() != 3) {
        *this = failed();
        return;
    }
    major = readField(parts[0]);
    minor = readField(parts[1]);
    patch = readField(parts[2]);
}

const TVersion& TVersion::failed()
{
    static const TVersion the_failed(FailedField, FailedField, FailedField);
    return the_failed;
}

bool TVersion::isFailed() const
{
    return *this == failed();
}

QString TVersion::toString() const
{
    return QStringLiteral("%1.%2.%3")
        .arg(QString::number(major), QString::number(minor), QString::number(patch));
}

bool TVersion::operator==(const TVersion& other) const
{
    return major == other.major && minor == other.minor && patch == other.patch;
}

bool TVersion::operator!=(const TVersion& other) const
{
    return !(*this == other);
}

bool TVersion::operator<(const TVersion& other) const
{
    return std::tie(major, minor, patch) < std::tie(other.major, other.minor, other.patch);
}

bool TVersion::operator<=(const TVersion& other) const
{
    return !(other < *this);
}

bool TVersion::operator>(const TVersion& other) const
{
    return other < *this;
}

bool TVersion::operator>=(const TVersion& other) const
{
    return !(*this < other);
}

} // namespace ZCore
