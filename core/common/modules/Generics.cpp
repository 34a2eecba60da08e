#include "Generics.h"

#include <QVariant>

namespace ZCore {
namespace UtilityModules {
namespace Generics {

QString tag()
{
    return QStringLiteral("Utility::Generics");
}

QString toText(quint64 value)
{
    return QVariant(value).toString();
}

QString signedNumber(int value, bool force_sign, bool plain_zero)
{
    if (!force_sign)
        return QString::number(value);
    QString text = QString::asprintf("%+i", value);
    if (value == 0 && plain_zero)
        text.remove(QLatin1Char('+'));
    return text;
}

QString numberText(double value, char format, int precision, bool force_sign)
{
    if (!force_sign)
        return QString::number(value, format, precision);
    // "%+.*f" prints as "%+.<precision>f" without building a format at run time.
    return QString::asprintf("%+.*f", precision, value);
}

QString justified(const QString& left, const QString& right1, const QString& right2, QChar fill,
                  int width)
{
    const int room = width - (right1.size() + right2.size());
    return left.leftJustified(room, fill, false) + right1 + right2;
}

QStringList splitFileFilters(const QString& filters)
{
    if (!filters.contains(QLatin1Char('(')))
        return {};
    return filters.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
}

QString listToText(const QStringRef& name, const QVector<QStringRef>& items)
{
    QStringList texts;
    texts.reserve(items.size());
    for (const QStringRef& item : items)
        texts << item.toString().remove(QChar(0));
    return QStringLiteral("[ %1 ] = { %2 }").arg(name.toString(), texts.join(QStringLiteral(", ")));
}

} // namespace Generics
} // namespace UtilityModules
} // namespace ZCore
