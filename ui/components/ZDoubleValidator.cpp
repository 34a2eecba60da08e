/*
 * Accepts several decimal separators by rewriting them to the locale's own before the standard
 * check runs.
 */
#include "ZDoubleValidator.h"

namespace Ui {
namespace Components {

ZDoubleValidator::ZDoubleValidator(double bottom, double top, int decimals, QObject* parent)
    : QDoubleValidator(bottom, top, decimals, parent)
    , _separators({QStringLiteral(","), QStringLiteral("."), QStringLiteral("'")})
{
}

QString ZDoubleValidator::normalized(const QString& text, const QString& separator) const
{
    QString result = text;
    for (const QString& accepted : _separators)
        result.replace(accepted, separator, Qt::CaseSensitive);
    return result;
}

QValidator::State ZDoubleValidator::validate(QString& input, int& position) const
{
    // Works on a copy, so the typed text stays as it is: with a comma locale "3.5" is checked as
    // "3,5". Group separators cannot be used, since "1,234.5" ends up with two decimal points.
    QString copy = normalized(input, QString(locale().decimalPoint()));
    return QDoubleValidator::validate(copy, position);
}

void ZDoubleValidator::setRange(double bottom, double top)
{
    setRange(bottom, top, decimals());
}

void ZDoubleValidator::setRange(double bottom, double top, int decimals)
{
    QDoubleValidator::setRange(bottom, top, decimals);
}

} // namespace Components
} // namespace Ui
