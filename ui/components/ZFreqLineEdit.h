#pragma once

#include "ui/components/ClampedLineEdit.h"

namespace Ui {
namespace Components {

// The frequency field: it works only with a double validator.
class ZFreqLineEdit : public ClampedLineEdit {
    Q_OBJECT
public:
    explicit ZFreqLineEdit(QWidget* parent = nullptr);
    ~ZFreqLineEdit() override;

    const QValidator* currentValidator() const override;
};

} // namespace Components
} // namespace Ui
