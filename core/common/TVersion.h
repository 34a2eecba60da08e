#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

namespace ZCore {

// Version triple of firmware, settings profiles and the application. Every
// failed construction yields the all-ones value, which compares greater than
// every real version because the fields compare as unsigned numbers.
class TVersion {
public:
    TVersion() = default;
    TVersion(quint32 major_, quint32 minor_, quint32 patch_);
    // Exactly three numbers (major, minor, patch); any other count fails.
    explicit TVersion(const QVector<int>& parts);
    // Dotted text with exactly three non-empty parts, as "2.11.10".
    explicit TVersion(const QString& text);

    static const TVersion& failed();
    bool isFailed() const;

    // "%1.%2.%3" of the three fields as unsigned numbers.
    QString toString() const;

    bool operator==(const TVersion& other) const;
    bool operator!=(const TVersion& other) const;
    bool operator<(const TVersion& other) const;
    bool operator<=(const TVersion& other) const;
    bool operator>(const TVersion& other) const;
    bool operator>=(const TVersion& other) const;

    quint32 major = 0;
    quint32 minor = 0;
    quint32 patch = 0;
};

} // namespace ZCore
