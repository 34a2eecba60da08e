/*
 * Handles number entry for a line edit whose validator decides between floating-point and integer
 * treatment. Typed text is parsed, limited to the validator's range and written back formatted,
 * and returnPressed tells listeners to read it. _edited records typing that has not been submitted
 * yet, and _focus holds back values set by the program. init() must be called after construction,
 * or neither the clamping of rejected input nor the submit on leaving the field works.
 */
#include "ClampedLineEdit.h"

#include "core/common/modules/Generics.h"
#include "ui/components/ZDoubleValidator.h"

#include <QDebug>
#include <QIntValidator>
#include <QKeyEvent>

#include <algorithm>

namespace Ui {
namespace Components {

ClampedLineEdit::ClampedLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

ClampedLineEdit::~ClampedLineEdit() = default;

QString ClampedLineEdit::tag() const
{
    return QStringLiteral("ClampedLineEdit");
}

// Separate from the constructor because initConnections is virtual, and a subclass's override
// would not be reached from there.
void ClampedLineEdit::init()
{
    initConnections();
}

void ClampedLineEdit::initConnections()
{
    connect(this, &QLineEdit::inputRejected, this, &ClampedLineEdit::clampToValidatorRange);
    // textEdited is emitted for user edits but not for setText, so values written by the program
    // or by clamping do not count as typing.
    connect(this, &QLineEdit::textEdited, this, [this] { _edited = true; });
}

void ClampedLineEdit::clampToValidatorRange()
{
    const QValidator* validator = currentValidator();
    if (const auto* dv = qobject_cast<const ZDoubleValidator*>(validator)) {
        bool ok = false;
        const double value = dv->normalized(text(), QStringLiteral(".")).toDouble(&ok);
        if (!ok) {
            qWarning().noquote() << tag()
                                 << ">> ZDoubleValidator was used but value cannot be casted to double type: " + text();
            return;
        }
        // With a range of 0 to 100, 250 becomes 100 and -5 becomes 0. Text that does not parse was
        // left untouched above.
        setText(formatDouble(std::max(std::min(value, dv->top()), dv->bottom()), dv->decimals()));
    } else if (const auto* iv = qobject_cast<const QIntValidator*>(validator)) {
        bool ok = false;
        const int value = text().toInt(&ok, 10);
        if (!ok) {
            qWarning().noquote() << tag()
                                 << ">> QIntValidator was used but value cannot be casted to int type: " + text();
            return;
        }
        setText(formatInt(std::max(std::min(value, iv->top()), iv->bottom())));
    } else {
        qDebug().noquote() << tag()
                           << ">> current validator doesn't appear to be neither QIntValidator nor ZDoubleValidator";
    }
}

// Writes the stepped value first and then clamps it: with a step of 5 and a top of 100, 98 becomes
// 103 and then 100. Each successful step is submitted at once; text that is no number, or a
// validator of another kind, ends without a submit.
void ClampedLineEdit::stepValue(bool up)
{
    const float delta = up ? _step : -_step;
    const QValidator* validator = currentValidator();
    if (const auto* dv = qobject_cast<const ZDoubleValidator*>(validator)) {
        bool ok = false;
        const double value = dv->normalized(text(), QStringLiteral(".")).toDouble(&ok);
        if (!ok) {
            qWarning().noquote() << tag() << ">> change value can't parse given text as double: " + text();
            return;
        }
        setText(formatDouble(value + double(delta), dv->decimals()));
    } else if (qobject_cast<const QIntValidator*>(validator)) {
        bool ok = false;
        const int value = text().toInt(&ok, 10);
        if (!ok) {
            qWarning().noquote() << tag() << ">> change value can't parse given text as int: " + text();
            return;
        }
        // The cast drops the fraction, so a step of 2.5 moves an integer field by 2.
        setText(formatInt(value + int(delta)));
    } else {
        qDebug().noquote() << tag()
                           << ">> current validator doesn't appear to be neither QIntValidator nor QDoubleValidator";
        return;
    }
    clampToValidatorRange();
    emit returnPressed();
}

// May return null after the warning; qobject_cast passes null through, so callers end in their
// last branch.
const QValidator* ClampedLineEdit::currentValidator() const
{
    const QValidator* current = validator();
    if (!current)
        qWarning().noquote() << tag() << ">> validator is not set";
    return current;
}

bool ClampedLineEdit::readDouble(const QString& text, double& value) const
{
    const auto* dv = qobject_cast<const ZDoubleValidator*>(validator());
    bool ok = false;
    // A failed conversion overwrites value too, so use it only when the result is true.
    value = dv ? dv->normalized(text, QStringLiteral(".")).toDouble(&ok) : text.toDouble(&ok);
    return ok;
}

QString ClampedLineEdit::formatDouble(double value, int precision) const
{
    return ZCore::UtilityModules::Generics::numberText(value, 'f', precision, _force_sign);
}

QString ClampedLineEdit::formatInt(int value) const
{
    return ZCore::UtilityModules::Generics::signedNumber(value, _force_sign, false);
}

void ClampedLineEdit::setValue(double value, int precision)
{
    // A value that arrives while the field has focus is dropped, not kept for later; the caller
    // has to set it again. The range is not applied here.
    if (!_focus)
        setText(formatDouble(value, precision));
}

void ClampedLineEdit::setValue(int value)
{
    if (!_focus)
        setText(formatInt(value));
}

void ClampedLineEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The key is not passed on to QLineEdit, which would emit its own returnPressed for
        // acceptable text and so submit twice.
        event->accept();
        clampToValidatorRange();
        // Cleared before the signal, so that a listener that moves the focus away does not trigger
        // a second submit in focusOutEvent.
        _edited = false;
        emit returnPressed();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        event->accept();
        stepValue(event->key() == Qt::Key_Up);
        return;
    default: QLineEdit::keyPressEvent(event);
    }
}

void ClampedLineEdit::focusInEvent(QFocusEvent* event)
{
    _focus = true;
    QLineEdit::focusInEvent(event);
}

void ClampedLineEdit::focusOutEvent(QFocusEvent* event)
{
    // Cleared before the signal, so that a listener can already write a value back through
    // setValue.
    _focus = false;
    if (_submit_on_focus_out && _edited) {
        emit returnPressed();
        _edited = false;
    }
    QLineEdit::focusOutEvent(event);
}

} // namespace Components
} // namespace Ui
