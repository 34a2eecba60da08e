#pragma once

#include <QtGlobal>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace Ui {
namespace Components {

class ClampedLineEdit;
class ZDoubleValidator;

// The widgets every family's mark toolbox is made of, built on the toolbox:
// the top row (configure, select, type, position, unit) and the folding
// panel (remove, series, reference, delta, optionally chained, colours).
// The toolboxes keep what their marks mean; this keeps what they look like.
class MarkToolboxWidgets {
public:
    // Modifier values the marks of every family use.
    static constexpr quint16 MOD_REFERENCE = 0;
    static constexpr quint16 MOD_DELTA = 1;
    static constexpr quint16 MOD_NONE = 0xFFFF;

    // Lays the widgets out on the owner; without the chained box when the
    // family has no chained marks.
    void build(QWidget* owner, bool with_chained_box);

    void foldPanel();
    // Unfolds a folded panel of a shown toolbox, folds an open one.
    void togglePanel(bool owner_visible);
    // The texts that do not depend on the mark or the view.
    void retranslate();
    // Reference and delta boxes for the mark's modifier, their signals
    // blocked; an unknown modifier leaves them as they are.
    void showModifier(quint16 mod_type, bool has_reference_mark);

    QPushButton* btn_configure = nullptr;
    QPushButton* btn_select = nullptr;
    QComboBox* comb_mark_type = nullptr;
    ClampedLineEdit* edit_position = nullptr;
    ZDoubleValidator* validator = nullptr;
    QLabel* lbl_units = nullptr;
    QGroupBox* panel = nullptr;
    QPushButton* btn_remove = nullptr;
    QLabel* lbl_series = nullptr;
    QComboBox* comb_select_series = nullptr;
    QCheckBox* chk_reference = nullptr;
    QCheckBox* chk_delta = nullptr;
    QCheckBox* chk_chained = nullptr;
    QLabel* lbl_colors_title = nullptr;
    QPushButton* btn_default_color = nullptr;
    QLabel* lbl_selected_color = nullptr;
    QPushButton* btn_selected_color = nullptr;
    QPushButton* btn_reset_colors = nullptr;
    QLabel* lbl_default_color = nullptr;
    bool panel_open = false;
};

} // namespace Components
} // namespace Ui
