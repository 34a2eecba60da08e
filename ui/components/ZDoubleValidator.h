#pragma once

#include <QDoubleValidator>
#include <QStringList>

namespace Ui {
namespace Components {

// A double validator that takes ",", "." and "'" as the decimal separator
// whatever its locale; the field keeps the separator the user typed.
class ZDoubleValidator : public QDoubleValidator {
    Q_OBJECT
public:
    ZDoubleValidator(double bottom, double top, int decimals, QObject* parent = nullptr);

    // The text with every accepted separator replaced by separator.
    QString normalized(const QString& text, const QString& separator) const;
    QValidator::State validate(QString& input, int& position) const override;
    // Keeps the number of decimals.
    void setRange(double bottom, double top);
    void setRange(double bottom, double top, int decimals) override;

private:
    const QStringList _separators;
};

} // namespace Components
} // namespace Ui
