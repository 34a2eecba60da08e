/*
 * Narrows the field's validator to a double validator for the clamping base class.
 */
#include "ZFreqLineEdit.h"

#include <QDebug>
#include <QDoubleValidator>

namespace Ui {
namespace Components {

ZFreqLineEdit::ZFreqLineEdit(QWidget* parent)
    : ClampedLineEdit(parent)
{
}

ZFreqLineEdit::~ZFreqLineEdit() = default;

const QValidator* ZFreqLineEdit::currentValidator() const
{
    // The cast gives null for a missing validator as well as for one of another type; both are
    // logged and returned as null.
    const auto* current = qobject_cast<const QDoubleValidator*>(validator());
    if (!current)
        qWarning().noquote() << tag() << ">> QDoubleValidator is not set";
    return current;
}

} // namespace Components
} // namespace Ui
