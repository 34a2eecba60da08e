#pragma once

#include "core/common/ITaggable.h"

#include <QLineEdit>

class QValidator;

namespace Ui {
namespace Components {

// A numeric field that clamps its text into the validator's range when it
// is submitted, steps it with Up and Down, and never lets the program
// overwrite what the user is typing. Return and Enter submit through one
// returnPressed, whether or not the text parses.
class ClampedLineEdit : public QLineEdit, public ZCore::ITaggable {
    Q_OBJECT
public:
    explicit ClampedLineEdit(QWidget* parent = nullptr);
    ~ClampedLineEdit() override;

    QString tag() const override;

    void init();

    void setSubmitOnFocusOut(bool submit) { _submit_on_focus_out = submit; }
    void setForceSign(bool force_sign) { _force_sign = force_sign; }
    void setStep(float step) { _step = step; }
    bool isSubmitOnFocusOut() const { return _submit_on_focus_out; }
    bool isForceSign() const { return _force_sign; }
    float getStep() const { return _step; }

    virtual void initConnections();
    virtual void clampToValidatorRange();
    virtual void stepValue(bool up);
    virtual const QValidator* currentValidator() const;
    // Reads text as the field's validator reads it (any decimal separator a
    // ZDoubleValidator accepts); false when it is no number.
    bool readDouble(const QString& text, double& value) const;
    virtual QString formatDouble(double value, int precision) const;
    virtual QString formatInt(int value) const;
    // Written only while the field has no focus.
    virtual void setValue(double value, int precision);
    virtual void setValue(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool _focus = false;
    bool _force_sign = false;
    bool _edited = false;
    bool _submit_on_focus_out = true;
    float _step = 5.0f;
};

} // namespace Components
} // namespace Ui
