/*
 * Creates the widgets of one mark's control box and sets their state. build() comes first, because
 * retranslate() and showModifier() use the widgets without a null check, while foldPanel() and
 * togglePanel() tolerate a missing panel. build() leaves the remove button, the check boxes and
 * the series label without text, so retranslate() has to follow before the box is shown.
 * panel_open records whether the lower panel is unfolded and is changed together with the panel's
 * visibility. No signals are connected here.
 */
#include "MarkToolboxWidgets.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/UI.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/ZDoubleValidator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {
namespace Components {

namespace {

// The owner becomes the label's parent and deletes it. A caller that wants another size sets a new
// style sheet, which replaces the 14pt one completely.
QLabel* makeLabel(QWidget* owner, const QString& text)
{
    auto* label = new QLabel(text, owner);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("font-size: 14pt"));
    return label;
}

} // namespace

// Lays out a top row and, below it, a group box that starts folded. Widgets are created as
// children of owner, but Qt moves those placed in the panel's layout to the panel, so hiding the
// panel hides them together. Call it once per owner, since Qt refuses a second layout on the same
// widget.
void MarkToolboxWidgets::build(QWidget* owner, bool with_chained_box)
{
    auto* main_layout = new QVBoxLayout;
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(3);
    owner->setLayout(main_layout);

    auto* top_row = new QHBoxLayout;
    top_row->setContentsMargins(0, 0, 0, 0);
    top_row->setSpacing(6);
    btn_configure = new QPushButton(owner);
    btn_configure->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    btn_configure->setIcon(ZCore::UtilityModules::UI::loadIcon(QStringLiteral(":/ui/configure")));
    btn_configure->setIconSize(QSize(28, 28));
    btn_select = new QPushButton(QStringLiteral("MX"), owner);
    btn_select->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    btn_select->setStyleSheet(QStringLiteral("font-size: 14pt"));
    btn_select->setMaximumWidth(40);
    comb_mark_type = new QComboBox(owner);
    comb_mark_type->setStyleSheet(QStringLiteral("font-size: 10pt"));
    comb_mark_type->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // A minimum width of 1 overrides the width the entries would ask for, so long type names can't
    // push the row wider; a height of 0 keeps the normal minimum.
    comb_mark_type->setMinimumSize(1, 0);
    comb_mark_type->setMaxVisibleItems(12);
    edit_position = new ClampedLineEdit(owner);
    edit_position->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edit_position->setStyleSheet(QStringLiteral("font-size: 14pt"));
    edit_position->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    // Eight characters are enough for a value such as 12345.67.
    edit_position->setMaxLength(8);
    edit_position->setMaximumWidth(87);
    edit_position->init();
    // The edit field is the validator's parent and so deletes it; setValidator() alone doesn't
    // take ownership.
    validator = new ZDoubleValidator(0.0, 0.0, 2, edit_position);
    edit_position->setValidator(validator);
    lbl_units = makeLabel(
        owner, ZCore::LM::TranslateRegistry::instance()->text(ZCore::LM::TranslateRegistry::UNITS_MEGA_HERTZ));
    top_row->addWidget(btn_configure);
    top_row->addWidget(btn_select);
    top_row->addWidget(comb_mark_type);
    top_row->addWidget(edit_position);
    top_row->addWidget(lbl_units);
    main_layout->addLayout(top_row);

    panel = new QGroupBox(QString(), owner);
    panel->setStyleSheet(
        QStringLiteral("QGroupBox { border: 2px solid rgba(0, 0, 0, 100); border-top: none; padding: 5px; }"));
    panel->hide();
    auto* panel_layout = new QVBoxLayout;
    panel_layout->setContentsMargins(0, 0, 0, 0);
    panel_layout->setSpacing(3);
    panel->setLayout(panel_layout);

    btn_remove = new QPushButton(owner);
    btn_remove->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    btn_remove->setIcon(ZCore::UtilityModules::UI::loadIcon(QStringLiteral(":/ui/remove")));
    btn_remove->setIconSize(QSize(28, 28));
    btn_remove->setStyleSheet(QStringLiteral("font-size: 10pt"));
    panel_layout->addWidget(btn_remove);

    auto* series_row = new QHBoxLayout;
    series_row->setContentsMargins(0, 0, 0, 0);
    series_row->setSpacing(6);
    lbl_series = new QLabel(owner);
    lbl_series->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_series->setStyleSheet(QStringLiteral("font-size: 12pt"));
    comb_select_series = new QComboBox(owner);
    comb_select_series->setStyleSheet(QStringLiteral("font-size: 12pt"));
    comb_select_series->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    comb_select_series->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    comb_select_series->setMaxVisibleItems(12);
    {
        // Entry 0 stands for the live scan.
        const QSignalBlocker blocker(comb_select_series);
        // The first entry added to an empty combo box becomes current and would emit a change
        // signal, hence the blocker.
        comb_select_series->addItem(QString());
        comb_select_series->setCurrentIndex(0);
    }
    series_row->addWidget(lbl_series);
    series_row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    series_row->addWidget(comb_select_series);
    panel_layout->addLayout(series_row);

    chk_reference = new QCheckBox(owner);
    chk_delta = new QCheckBox(owner);
    if (with_chained_box)
        chk_chained = new QCheckBox(owner);
    // The list order is the order on screen. Without the chained box its pointer must be null
    // here, and the loop skips it.
    for (QCheckBox* box : {chk_reference, chk_delta, chk_chained}) {
        if (!box)
            continue;
        box->setStyleSheet(QStringLiteral("font-size: 10pt"));
        box->setLayoutDirection(Qt::LeftToRight);
        panel_layout->addWidget(box);
    }

    auto* colors = new QVBoxLayout;
    colors->setContentsMargins(0, 0, 0, 0);
    colors->setSpacing(6);
    // Each row joins the colour column before it is filled, so the rows appear in the order of the
    // calls.
    auto makeRow = [colors] {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        colors->addLayout(row);
        return row;
    };
    QHBoxLayout* title_row = makeRow();
    lbl_colors_title = makeLabel(owner, qtTrId("ql_marktoolbox_colors_title"));
    lbl_colors_title->setStyleSheet(QStringLiteral("font-size:11pt"));
    btn_default_color = new QPushButton(owner);
    btn_default_color->setFixedSize(32, 22);
    title_row->addWidget(lbl_colors_title);
    title_row->addWidget(btn_default_color);
    title_row->addStretch(1);
    QHBoxLayout* selected_row = makeRow();
    lbl_selected_color = makeLabel(owner, qtTrId("ql_marktoolbox_color_label_selected"));
    lbl_selected_color->setStyleSheet(QStringLiteral("font-size:10pt"));
    btn_selected_color = new QPushButton(owner);
    btn_selected_color->setFixedSize(32, 22);
    selected_row->addWidget(lbl_selected_color);
    selected_row->addWidget(btn_selected_color);
    selected_row->addStretch(1);
    // Label and button start hidden and take up no space in the layout until they are shown.
    lbl_selected_color->hide();
    btn_selected_color->hide();
    QHBoxLayout* reset_row = makeRow();
    btn_reset_colors = new QPushButton(qtTrId("ql_marktoolbox_colors_reset"), owner);
    btn_reset_colors->setFixedHeight(22);
    btn_reset_colors->setToolTip(qtTrId("ql_marktoolbox_colors_reset"));
    reset_row->addWidget(btn_reset_colors);
    reset_row->addStretch(1);
    // Adding the finished column makes the colour widgets children of the panel, so they fold with
    // it.
    panel_layout->addLayout(colors);

    lbl_default_color = makeLabel(owner, qtTrId("ql_marktoolbox_color_label_default"));
    lbl_default_color->setStyleSheet(QStringLiteral("font-size:10pt"));
    // This label is in no layout and stays a child of owner; if visible, it would be drawn over
    // the top left corner.
    lbl_default_color->hide();

    main_layout->addWidget(panel);
}

void MarkToolboxWidgets::foldPanel()
{
    panel_open = false;
    if (panel)
        panel->setVisible(false);
}

// Opens the panel only if the owner is visible. With a visible owner, two calls on a closed panel
// open and then close it; with a hidden owner the result is closed, whatever the state was.
void MarkToolboxWidgets::togglePanel(bool owner_visible)
{
    panel_open = owner_visible && !panel_open;
    if (panel)
        panel->setVisible(panel_open);
}

void MarkToolboxWidgets::retranslate()
{
    btn_remove->setText(qtTrId("ql_marktoolbox_btn_remove_title"));
    chk_reference->setText(qtTrId("ql_marktoolbox_is_mark_ref"));
    chk_delta->setText(qtTrId("ql_marktoolbox_is_mark_delta"));
    if (chk_chained)
        chk_chained->setText(qtTrId("ql_marktoolbox_is_mark_chained"));
    lbl_series->setText(qtTrId("ql_pmark_add_mark_series_title"));
    // Entry 0 must exist before its text is set. Only that entry is translated, and the later ones
    // keep their names.
    Z_ASSERT(comb_select_series->count() > 0);
    comb_select_series->setItemText(0, qtTrId("ql_pmark_comb_add_mark_series_main"));
    lbl_colors_title->setText(qtTrId("ql_marktoolbox_colors_title"));
    lbl_default_color->setText(qtTrId("ql_marktoolbox_color_label_default"));
    lbl_selected_color->setText(qtTrId("ql_marktoolbox_color_label_selected"));
    btn_reset_colors->setText(qtTrId("ql_marktoolbox_colors_reset"));
    btn_reset_colors->setToolTip(qtTrId("ql_marktoolbox_colors_reset"));
}

// Shows the mark's modifier in the reference and delta boxes, which exclude each other: the active
// one stays enabled so that it can be unchecked, and the other is disabled and cleared.
void MarkToolboxWidgets::showModifier(quint16 mod_type, bool has_reference_mark)
{
    // Both blockers last until the method returns, so setChecked() here isn't mistaken for a click
    // by the user.
    const QSignalBlocker ref_blocker(chk_reference);
    const QSignalBlocker delta_blocker(chk_delta);
    switch (mod_type) {
    case MOD_REFERENCE:
        chk_reference->setEnabled(true);
        chk_reference->setChecked(true);
        chk_delta->setEnabled(false);
        chk_delta->setChecked(false);
        break;
    case MOD_DELTA:
        chk_reference->setEnabled(false);
        chk_reference->setChecked(false);
        chk_delta->setEnabled(true);
        chk_delta->setChecked(true);
        break;
    case MOD_NONE:
        // A plain mark can become the reference only while there is none. If another mark already
        // holds that role, this box is disabled and delta alone can be chosen.
        chk_reference->setEnabled(!has_reference_mark);
        chk_reference->setChecked(false);
        chk_delta->setEnabled(true);
        chk_delta->setChecked(false);
        break;
    // An unknown modifier leaves both boxes as they were.
    default: break;
    }
}

} // namespace Components
} // namespace Ui
