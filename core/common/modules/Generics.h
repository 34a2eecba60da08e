#pragma once

#include <QString>
#include <QStringList>
#include <QStringRef>
#include <QVector>
#include <QtGlobal>

// Number and list texts, column padding and file-dialog filters.
namespace ZCore {
namespace UtilityModules {
namespace Generics {

QString tag();

// Decimal text of the value.
QString toText(quint64 value);
// Plain decimal text, or with force_sign always signed ("%+i"); with
// force_sign and plain_zero a zero is written as a bare "0".
QString signedNumber(int value, bool force_sign, bool plain_zero);
// QString::number(value, format, precision), or with force_sign the printf
// text "%+.<precision>f" (format is then not used).
QString numberText(double value, char format, int precision, bool force_sign);
// left padded on the right with fill to (width - length of right1 + right2),
// never cut, followed by right1 and right2.
QString justified(const QString& left, const QString& right1, const QString& right2, QChar fill,
                  int width);
// The entries of a file-dialog filter text (split on ";;", empty parts
// dropped); a text without "(" has no entries.
QStringList splitFileFilters(const QString& filters);
// "[ name ] = { item1, item2 }" with NUL characters removed from the items.
QString listToText(const QStringRef& name, const QVector<QStringRef>& items);

} // namespace Generics
} // namespace UtilityModules
} // namespace ZCore
