#include "WBQMarkToolBox.h"

#include "charts/WBQ/AWBQMarkMove.h"
#include "charts/WBQ/EWBQChartTargetUnits.h"
#include "charts/WBQ/EWBQMarkType.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarkState.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "charts/WBQ/ZWBQMarksTable.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/UI.h"
#include "core/managers/MLocalization.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/ZDoubleValidator.h"

#include <QCheckBox>
#include <QColorDialog>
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
namespace WBQ {

using ZChart::WBQ::EWBQMarkType;
using ZChart::WBQ::ZWBQChartView;
using ZChart::WBQ::ZWBQMark;
using ZChart::WBQ::ZWBQMarksStore;
using ZChart::WBQ::ZWBQMarksTable;
using ZChart::WBQ::ZWBQMarkState;

namespace {

QString markTypeText(EWBQMarkType type)
{
    return ZCore::EnumPrinter<EWBQMarkType>::toString(type);
}

QString unitText(ZChart::WBQ::EWBQChartTargetUnits units)
{
    return ZCore::EnumPrinter<ZChart::WBQ::EWBQChartTargetUnits>::toString(units);
}

QColor customOr(bool custom_used, const QColor& custom, const QColor& fallback)
{
    return custom_used && custom.isValid() ? custom : fallback;
}

} // namespace

WBQMarkToolbox::WBQMarkToolbox(int pool_index)
    : QWidget(nullptr)
    , _pool_index(pool_index)
{
    _neutral_button_color = palette().color(QPalette::Button);
    _wbq_ds = ZData::WBQ::Services::dataScan();
    Z_ASSERT_PTR(_wbq_ds);
    _wbq_tr = ZData::WBQ::Services::traces();
    Z_ASSERT_PTR(_wbq_tr);
    buildWidgets();
    connectTracesStore();
    connectWidgets();
    foldPanel();
}

WBQMarkToolbox::~WBQMarkToolbox() = default;

ZWBQMark* WBQMarkToolbox::getMark() const
{
    return _mark;
}

QLabel* WBQMarkToolbox::makeLabel(const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("font-size: 14pt"));
    return label;
}

void WBQMarkToolbox::buildWidgets()
{
    auto* main_layout = new QVBoxLayout;
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(3);
    setLayout(main_layout);

    auto* top_row = new QHBoxLayout;
    top_row->setContentsMargins(0, 0, 0, 0);
    top_row->setSpacing(6);
    _btn_configure = new QPushButton(this);
    _btn_configure->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _btn_configure->setIcon(ZCore::UtilityModules::UI::loadIcon(QStringLiteral(":/ui/configure")));
    _btn_configure->setIconSize(QSize(28, 28));
    _btn_select = new QPushButton(QStringLiteral("MX"), this);
    _btn_select->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    _btn_select->setStyleSheet(QStringLiteral("font-size: 14pt"));
    _btn_select->setMaximumWidth(40);
    _comb_mark_type = new QComboBox(this);
    _comb_mark_type->setStyleSheet(QStringLiteral("font-size: 10pt"));
    _comb_mark_type->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    _comb_mark_type->setMinimumSize(1, 0);
    _comb_mark_type->setMaxVisibleItems(12);
    _edit_position = new ClampedLineEdit(this);
    _edit_position->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _edit_position->setStyleSheet(QStringLiteral("font-size: 14pt"));
    _edit_position->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    _edit_position->setMaxLength(8);
    _edit_position->setMaximumWidth(87);
    _edit_position->init();
    _validator = new ZDoubleValidator(0.0, 0.0, 2, _edit_position);
    _edit_position->setValidator(_validator);
    _lbl_units = makeLabel(ZCore::LM::TranslateRegistry::instance()->text(ZCore::LM::TranslateRegistry::UNITS_MEGA_HERTZ));
    top_row->addWidget(_btn_configure);
    top_row->addWidget(_btn_select);
    top_row->addWidget(_comb_mark_type);
    top_row->addWidget(_edit_position);
    top_row->addWidget(_lbl_units);
    main_layout->addLayout(top_row);

    _panel = new QGroupBox(QString(), this);
    _panel->setStyleSheet(
        QStringLiteral("QGroupBox { border: 2px solid rgba(0, 0, 0, 100); border-top: none; padding: 5px; }"));
    _panel->hide();
    auto* panel_layout = new QVBoxLayout;
    panel_layout->setContentsMargins(0, 0, 0, 0);
    panel_layout->setSpacing(3);
    _panel->setLayout(panel_layout);

    _btn_remove = new QPushButton(this);
    _btn_remove->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _btn_remove->setIcon(ZCore::UtilityModules::UI::loadIcon(QStringLiteral(":/ui/remove")));
    _btn_remove->setIconSize(QSize(28, 28));
    _btn_remove->setStyleSheet(QStringLiteral("font-size: 10pt"));
    panel_layout->addWidget(_btn_remove);

    auto* series_row = new QHBoxLayout;
    series_row->setContentsMargins(0, 0, 0, 0);
    series_row->setSpacing(6);
    _lbl_series = new QLabel(this);
    _lbl_series->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _lbl_series->setStyleSheet(QStringLiteral("font-size: 14pt"));
    _lbl_series->setStyleSheet(QStringLiteral("font-size: 12pt"));
    _comb_select_series = new QComboBox(this);
    _comb_select_series->setStyleSheet(QStringLiteral("font-size: 12pt"));
    _comb_select_series->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    _comb_select_series->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    _comb_select_series->setMaxVisibleItems(12);
    {
        // Entry 0 stands for the live scan.
        const QSignalBlocker blocker(_comb_select_series);
        _comb_select_series->addItem(QString());
        _comb_select_series->setCurrentIndex(0);
    }
    series_row->addWidget(_lbl_series);
    series_row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    series_row->addWidget(_comb_select_series);
    panel_layout->addLayout(series_row);

    _chk_reference = new QCheckBox(this);
    _chk_delta = new QCheckBox(this);
    _chk_chained = new QCheckBox(this);
    for (QCheckBox* box : {_chk_reference, _chk_delta, _chk_chained}) {
        box->setStyleSheet(QStringLiteral("font-size: 10pt"));
        box->setLayoutDirection(Qt::LeftToRight);
        panel_layout->addWidget(box);
    }

    auto* colors = new QVBoxLayout;
    colors->setContentsMargins(0, 0, 0, 0);
    colors->setSpacing(6);
    auto makeRow = [colors] {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        colors->addLayout(row);
        return row;
    };
    QHBoxLayout* title_row = makeRow();
    _lbl_colors_title = makeLabel(qtTrId("ql_marktoolbox_colors_title"));
    _lbl_colors_title->setStyleSheet(QStringLiteral("font-size:11pt"));
    _btn_default_color = new QPushButton(this);
    _btn_default_color->setFixedSize(32, 22);
    title_row->addWidget(_lbl_colors_title);
    title_row->addWidget(_btn_default_color);
    title_row->addStretch(1);
    QHBoxLayout* selected_row = makeRow();
    _lbl_selected_color = makeLabel(qtTrId("ql_marktoolbox_color_label_selected"));
    _lbl_selected_color->setStyleSheet(QStringLiteral("font-size:10pt"));
    _btn_selected_color = new QPushButton(this);
    _btn_selected_color->setFixedSize(32, 22);
    selected_row->addWidget(_lbl_selected_color);
    selected_row->addWidget(_btn_selected_color);
    selected_row->addStretch(1);
    _lbl_selected_color->hide();
    _btn_selected_color->hide();
    QHBoxLayout* reset_row = makeRow();
    _btn_reset_colors = new QPushButton(qtTrId("ql_marktoolbox_colors_reset"), this);
    _btn_reset_colors->setFixedHeight(22);
    _btn_reset_colors->setToolTip(qtTrId("ql_marktoolbox_colors_reset"));
    reset_row->addWidget(_btn_reset_colors);
    reset_row->addStretch(1);
    panel_layout->addLayout(colors);

    _lbl_default_color = makeLabel(qtTrId("ql_marktoolbox_color_label_default"));
    _lbl_default_color->setStyleSheet(QStringLiteral("font-size:10pt"));
    _lbl_default_color->hide();

    main_layout->addWidget(_panel);
}

// Series entry n + 1 is stored trace n; traces stored before the toolbox was
// built get their entries here, later ones through signalLoadedTrace.
void WBQMarkToolbox::connectTracesStore()
{
    using Store = ZData::WBQ::TrM::WBQTracesStore;
    Store* traces_store = _wbq_tr ? _wbq_tr->getTracesStore() : nullptr;
    if (!traces_store)
        return;
    for (int i = 0; i < traces_store->getTracesCount(); ++i)
        slotLoadedTrace(i);
    connect(traces_store, &Store::signalLoadedTrace, this, &WBQMarkToolbox::slotLoadedTrace);
    connect(traces_store, &Store::signalRemovingTrace, this, &WBQMarkToolbox::slotRemovingTrace);
    connect(traces_store, &Store::signalClearedTraces, this, &WBQMarkToolbox::slotClearedTraces);
}

void WBQMarkToolbox::connectWidgets()
{
    connect(_comb_mark_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WBQMarkToolbox::slotMarkTypeChanged);
    connect(_comb_select_series, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WBQMarkToolbox::slotUiChangedSelectMarkSeries);
    connect(_edit_position, &QLineEdit::returnPressed, this, &WBQMarkToolbox::slotEnteredNewMarkPos);
    connect(_btn_remove, &QPushButton::released, this, &WBQMarkToolbox::slotMarkRemovePressed);
    connect(_btn_configure, &QPushButton::released, this, &WBQMarkToolbox::slotConfigurePressed);
    connect(_btn_select, &QPushButton::released, this, &WBQMarkToolbox::slotSelectMarkPressed);
    connect(_chk_reference, &QCheckBox::stateChanged, this, &WBQMarkToolbox::slotUiChangedModRef);
    connect(_chk_delta, &QCheckBox::stateChanged, this, &WBQMarkToolbox::slotUiChangedModDelta);
    connect(_chk_chained, &QCheckBox::stateChanged, this, &WBQMarkToolbox::slotUiChangedModChained);
    connect(_btn_default_color, &QPushButton::released, this, &WBQMarkToolbox::slotPickDefaultColor);
    connect(_btn_selected_color, &QPushButton::released, this, &WBQMarkToolbox::slotPickSelectedColor);
    connect(_btn_reset_colors, &QPushButton::released, this, &WBQMarkToolbox::slotResetCustomColors);
}

void WBQMarkToolbox::foldPanel()
{
    _panel_open = false;
    if (_panel)
        _panel->setVisible(false);
}

void WBQMarkToolbox::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    foldPanel();
    if (visible)
        slotRetranslate();
}

void WBQMarkToolbox::disconnectMark()
{
    if (!_mark)
        return;
    disconnect(_mark, &ZWBQMark::signalUpdated, this, &WBQMarkToolbox::slotMarkUpdated);
    disconnect(_mark, &ZWBQMark::signalUpdatedSeriesIdx, this, &WBQMarkToolbox::slotMarkUpdatedSeriesIdx);
    disconnect(_mark, &ZWBQMark::signalChangedPos, this, &WBQMarkToolbox::slotMarkChangedPos);
}

// Returned to the pool: nothing of the last use may reach the toolbox.
void WBQMarkToolbox::resetForReuse()
{
    disconnectMark();
    _mark = nullptr;
    setChartView(nullptr);
    _marks_store = nullptr;
    _marks_table = nullptr;
    setVisible(false);
}

void WBQMarkToolbox::setChartView(ZWBQChartView* chart_view)
{
    disconnect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
               &WBQMarkToolbox::slotRetranslate);
    if (_chart_view) {
        disconnect(_chart_view, &ZWBQChartView::signalChangedChartType, this, &WBQMarkToolbox::slotChangedChartType);
        disconnect(_chart_view, &ZWBQChartView::signalAxesRangeChanged, this, &WBQMarkToolbox::slotRangeUpdated);
        disconnect(_chart_view, &ZWBQChartView::signalConfigChangesApplied, this,
                   &WBQMarkToolbox::slotChartConfigChangesApplied);
    }
    ZData::WBQ::DS::WBQRangeSliced* range = _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
    if (range)
        disconnect(range, &ZData::WBQ::DS::WBQRangeSliced::signalUpdated, this, &WBQMarkToolbox::slotRangeUpdated);
    if (_marks_store) {
        disconnect(_marks_store, &ZWBQMarksStore::signalSelectedMark, this, &WBQMarkToolbox::slotSelectedMark);
        disconnect(_marks_store, &ZWBQMarksStore::signalRemoving, this, &WBQMarkToolbox::slotRemovingMark);
        disconnect(_marks_store, &ZWBQMarksStore::signalNewRefMark, this, &WBQMarkToolbox::slotNewRefMark);
        disconnect(_marks_store, &ZWBQMarksStore::signalRemovedRefMark, this, &WBQMarkToolbox::slotRemovedRefMark);
    }
    if (_marks_table)
        disconnect(_marks_table, &ZWBQMarksTable::signalMarksUpdatedPos, this, &WBQMarkToolbox::slotMarksUpdatedPos);

    _chart_view = chart_view;
    if (!_chart_view)
        return;
    _marks_store = _chart_view->getMarksStore();
    if (!_marks_store)
        return;
    _marks_table = _chart_view->getMarksTable();
    if (!_marks_table)
        return;

    connect(_chart_view, &ZWBQChartView::signalChangedChartType, this, &WBQMarkToolbox::slotChangedChartType);
    connect(_chart_view, &ZWBQChartView::signalAxesRangeChanged, this, &WBQMarkToolbox::slotRangeUpdated);
    connect(_chart_view, &ZWBQChartView::signalConfigChangesApplied, this,
            &WBQMarkToolbox::slotChartConfigChangesApplied);
    if (range)
        connect(range, &ZData::WBQ::DS::WBQRangeSliced::signalUpdated, this, &WBQMarkToolbox::slotRangeUpdated);
    connect(_marks_store, &ZWBQMarksStore::signalSelectedMark, this, &WBQMarkToolbox::slotSelectedMark);
    connect(_marks_store, &ZWBQMarksStore::signalRemoving, this, &WBQMarkToolbox::slotRemovingMark);
    connect(_marks_store, &ZWBQMarksStore::signalNewRefMark, this, &WBQMarkToolbox::slotNewRefMark);
    connect(_marks_store, &ZWBQMarksStore::signalRemovedRefMark, this, &WBQMarkToolbox::slotRemovedRefMark);
    connect(_marks_table, &ZWBQMarksTable::signalMarksUpdatedPos, this, &WBQMarkToolbox::slotMarksUpdatedPos);
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &WBQMarkToolbox::slotRetranslate);
    slotChangedChartType();
    updatePositionRange();
}

void WBQMarkToolbox::setMark(ZWBQMark* mark)
{
    disconnectMark();
    _mark = mark;
    if (_mark) {
        connect(_mark, &ZWBQMark::signalUpdated, this, &WBQMarkToolbox::slotMarkUpdated);
        connect(_mark, &ZWBQMark::signalUpdatedSeriesIdx, this, &WBQMarkToolbox::slotMarkUpdatedSeriesIdx);
        connect(_mark, &ZWBQMark::signalChangedPos, this, &WBQMarkToolbox::slotMarkChangedPos);
    }
    updateFromMark();
}

void WBQMarkToolbox::updateUnitLabel()
{
    if (_chart_view)
        _lbl_units->setText(unitText(_chart_view->getTargetUnits()));
}

void WBQMarkToolbox::updateFromMark()
{
    updateUnitLabel();
    if (!_mark)
        return;
    const ZWBQMarkState* state = _mark->state();
    {
        const QSignalBlocker blocker(_comb_mark_type);
        _comb_mark_type->setCurrentText(markTypeText(state->getType()));
    }
    updateSeriesSelection();
    updateSelectButtonColor(state->isSelected());
    _btn_select->setText(_mark->getLabelText());
    _position_mode = _mark->getModType() == ZWBQMarkState::MOD_DELTA ? 1 : 0;
    _edit_position->setForceSign(_position_mode == 1);
    updatePositionRange();
    updatePositionValue();
    updatePositionEditEnabled();
    const bool custom = state->isCustomOutlineColorsUsed();
    ZCore::UtilityModules::UI::setButtonColor(
        _btn_default_color, custom ? state->getCustomDefaultOutlineColor() : state->getDefaultOutlineColor());
    ZCore::UtilityModules::UI::setButtonColor(
        _btn_selected_color, custom ? state->getCustomSelectedOutlineColor() : state->getSelectedOutlineColor());
    {
        const QSignalBlocker blocker(_chk_chained);
        _chk_chained->setChecked(state->isChained());
    }
    updateModCheckBoxes();
}

void WBQMarkToolbox::updateSeriesSelection()
{
    if (!_mark)
        return;
    const QSignalBlocker blocker(_comb_select_series);
    _comb_select_series->setCurrentIndex(_mark->getSeriesIndex());
}

void WBQMarkToolbox::updatePositionRange()
{
    if (_position_mode == 1) {
        _validator->setRange(-9999.0, 9999.0);
    } else if (_chart_view) {
        double min = 0.0;
        double max = 0.0;
        _chart_view->getVisibleXRange(min, max);
        _validator->setRange(min, max);
    }
}

void WBQMarkToolbox::updatePositionValue()
{
    if (!_mark || !_mark->moveStrategy())
        return;
    const ZChart::WBQ::AWBQMarkMove* move = _mark->moveStrategy();
    _edit_position->setValue(_position_mode == 1 ? move->getReferenceOffset() : move->getValue(), 2);
}

void WBQMarkToolbox::updatePositionEditEnabled()
{
    if (!_mark)
        return;
    _edit_position->setEnabled(!ZWBQMarkState::autoPositionedMarkTypes().contains(_mark->getType()));
}

void WBQMarkToolbox::updateModCheckBoxes()
{
    if (!_mark)
        return;
    const QSignalBlocker ref_blocker(_chk_reference);
    const QSignalBlocker delta_blocker(_chk_delta);
    switch (_mark->getModType()) {
    case ZWBQMarkState::MOD_REFERENCE:
        _chk_reference->setEnabled(true);
        _chk_reference->setChecked(true);
        _chk_delta->setEnabled(false);
        _chk_delta->setChecked(false);
        break;
    case ZWBQMarkState::MOD_DELTA:
        _chk_reference->setEnabled(false);
        _chk_reference->setChecked(false);
        _chk_delta->setEnabled(true);
        _chk_delta->setChecked(true);
        break;
    case ZWBQMarkState::NONE:
        _chk_reference->setEnabled(_mark->state()->getReferenceMark() == nullptr);
        _chk_reference->setChecked(false);
        _chk_delta->setEnabled(true);
        _chk_delta->setChecked(false);
        break;
    default: break;
    }
}

void WBQMarkToolbox::updateSelectButtonColor(bool selected)
{
    if (!_btn_select)
        return;
    QColor color = _neutral_button_color;
    if (_mark && _mark->state()) {
        const ZWBQMarkState* state = _mark->state();
        const bool custom = state->isCustomOutlineColorsUsed();
        color = selected ? customOr(custom, state->getCustomSelectedOutlineColor(), state->getSelectedOutlineColor())
                         : customOr(custom, state->getCustomDefaultOutlineColor(), state->getDefaultOutlineColor());
    }
    ZCore::UtilityModules::UI::setButtonColor(_btn_select, color);
}

void WBQMarkToolbox::slotRetranslate()
{
    _btn_remove->setText(qtTrId("ql_marktoolbox_btn_remove_title"));
    _chk_reference->setText(qtTrId("ql_marktoolbox_is_mark_ref"));
    _chk_delta->setText(qtTrId("ql_marktoolbox_is_mark_delta"));
    _chk_chained->setText(qtTrId("ql_marktoolbox_is_mark_chained"));
    _lbl_series->setText(qtTrId("ql_pmark_add_mark_series_title"));
    Z_ASSERT(_comb_select_series->count() > 0);
    _comb_select_series->setItemText(0, qtTrId("ql_pmark_comb_add_mark_series_main"));
    updateUnitLabel();
    for (int i = 0; i < _comb_mark_type->count(); ++i)
        _comb_mark_type->setItemText(i, markTypeText(EWBQMarkType(_comb_mark_type->itemData(i).toInt())));
    _lbl_colors_title->setText(qtTrId("ql_marktoolbox_colors_title"));
    _lbl_default_color->setText(qtTrId("ql_marktoolbox_color_label_default"));
    _lbl_selected_color->setText(qtTrId("ql_marktoolbox_color_label_selected"));
    _btn_reset_colors->setText(qtTrId("ql_marktoolbox_colors_reset"));
    _btn_reset_colors->setToolTip(qtTrId("ql_marktoolbox_colors_reset"));
}

void WBQMarkToolbox::slotLoadedTrace(int new_trace_data_index)
{
    ZData::WBQ::TrM::WBQTracesStore* traces_store = _wbq_tr ? _wbq_tr->getTracesStore() : nullptr;
    if (!Z_ASSERT_PTR(traces_store))
        return;
    const ZData::WBQ::TrM::WBQTraceData* trace = traces_store->getTrace(new_trace_data_index);
    if (!trace)
        return;
    _comb_select_series->addItem(trace->getName());
}

void WBQMarkToolbox::slotRemovingTrace(int removing_trace_data_index)
{
    const QSignalBlocker blocker(_comb_select_series);
    _comb_select_series->removeItem(removing_trace_data_index + 1);
}

void WBQMarkToolbox::slotClearedTraces()
{
    const QSignalBlocker blocker(_comb_select_series);
    while (_comb_select_series->count() > 1)
        _comb_select_series->removeItem(_comb_select_series->count() - 1);
    _comb_select_series->setCurrentIndex(0);
}

void WBQMarkToolbox::slotRangeUpdated()
{
    updatePositionRange();
}

void WBQMarkToolbox::slotChangedChartType()
{
    if (_chart_view) {
        const QVector<EWBQMarkType> types = ZChart::WBQ::ZWBQChartConfig::markTypesForChartType(_chart_view->getChartType());
        if (!types.isEmpty()) {
            {
                const QSignalBlocker blocker(_comb_mark_type);
                _comb_mark_type->clear();
                for (EWBQMarkType type : types)
                    _comb_mark_type->addItem(markTypeText(type), int(type));
            }
            _comb_mark_type->setCurrentIndex(0);
        }
    }
    updatePositionRange();
    updateFromMark();
}

void WBQMarkToolbox::slotChartConfigChangesApplied()
{
    updatePositionRange();
    updatePositionValue();
    updatePositionEditEnabled();
    updateUnitLabel();
}

void WBQMarkToolbox::slotSelectedMark(ZWBQMark* new_selected_mark)
{
    if (!_mark)
        return;
    updateSelectButtonColor(_mark->hasSameIndex(new_selected_mark));
}

// The store deletes the mark right after this signal; the guarded pointer
// then reads null, so what the store emits next never reaches it.
void WBQMarkToolbox::slotRemovingMark(int removing_mark_index)
{
    if (!_mark)
        return;
    if (removing_mark_index == _mark->getIndex())
        setVisible(false);
    updateFromMark();
}

void WBQMarkToolbox::slotMarkUpdated(ZWBQMark*)
{
    updateFromMark();
}

void WBQMarkToolbox::slotMarkUpdatedSeriesIdx(ZWBQMark*)
{
    updateSeriesSelection();
}

void WBQMarkToolbox::slotMarkChangedPos()
{
    updatePositionValue();
}

// The edit may hold any separator the validator takes, or nothing at all
// after a focus change; only a number moves the mark.
void WBQMarkToolbox::slotEnteredNewMarkPos()
{
    if (!_mark || !_mark->moveStrategy())
        return;
    bool ok = false;
    const double value = _validator->normalized(_edit_position->text(), QStringLiteral(".")).toDouble(&ok);
    if (!ok)
        return;
    if (_position_mode == 1)
        _mark->moveStrategy()->followReference(value);
    else
        _mark->moveStrategy()->moveToValue(value);
    _mark->notifyChangedPos();
}

void WBQMarkToolbox::slotMarkTypeChanged(int new_comb_index)
{
    if (!_mark || !_marks_store || new_comb_index < 0)
        return;
    _mark->setType(EWBQMarkType(_comb_mark_type->itemData(new_comb_index).toInt()));
    updatePositionEditEnabled();
}

void WBQMarkToolbox::slotMarkRemovePressed()
{
    if (_marks_store)
        _marks_store->removeMark(_mark, true);
}

void WBQMarkToolbox::slotUiChangedSelectMarkSeries(int new_index)
{
    if (!_mark || new_index < 0)
        return;
    _mark->setSeriesIndex(quint16(new_index), true);
}

void WBQMarkToolbox::slotConfigurePressed()
{
    _panel_open = isVisible() && !_panel_open;
    _panel->setVisible(_panel_open);
}

void WBQMarkToolbox::slotSelectMarkPressed()
{
    if (!_marks_store || !_chart_view)
        return;
    _chart_view->setFocus();
    _marks_store->selectMark(_mark);
}

void WBQMarkToolbox::slotUiChangedModRef()
{
    if (!_mark || !_marks_store)
        return;
    _marks_store->setReferenceMark(_mark, _chk_reference->isChecked());
    updateFromMark();
}

void WBQMarkToolbox::slotNewRefMark(ZWBQMark* new_ref_mark)
{
    if (!_mark)
        return;
    const bool is_this = _mark->hasSameIndex(new_ref_mark);
    _chk_reference->setEnabled(is_this);
    _chk_delta->setEnabled(!is_this);
}

void WBQMarkToolbox::slotRemovedRefMark()
{
    if (!_mark)
        return;
    _chk_delta->setEnabled(true);
    _chk_reference->setEnabled(_mark->state()->hasNoModifier());
}

void WBQMarkToolbox::slotUiChangedModDelta()
{
    if (!_mark || !_marks_store)
        return;
    const bool on = _chk_delta->isChecked();
    _chk_reference->setEnabled(!on && _mark->state()->getReferenceMark() == nullptr);
    _marks_store->setDeltaMode(_mark, on);
    updateFromMark();
}

void WBQMarkToolbox::slotUiChangedModChained()
{
    if (!_mark || !_marks_store)
        return;
    _marks_store->setMarkChained(_mark, _chk_chained->isChecked());
}

void WBQMarkToolbox::slotMarksUpdatedPos()
{
    updateFromMark();
}

void WBQMarkToolbox::slotPickDefaultColor()
{
    if (!_mark)
        return;
    const ZWBQMarkState* state = _mark->state();
    const QColor initial = state->isCustomOutlineColorsUsed() ? state->getCustomDefaultOutlineColor()
                                                              : state->getDefaultOutlineColor();
    const QColor chosen = QColorDialog::getColor(initial, this, qtTrId("ql_marktoolbox_pick_color_default"));
    // The dialog runs its own loop: the mark may be gone when it closes.
    if (!chosen.isValid() || !_mark)
        return;
    ZWBQMarkState* target = _mark->state();
    target->setCustomOutlineColorsUsed(true);
    target->setCustomDefaultOutlineColor(chosen);
    ZCore::UtilityModules::UI::setButtonColor(_btn_default_color, chosen);
    if (!target->getCustomSelectedOutlineColor().isValid()) {
        target->setCustomSelectedOutlineColor(target->getSelectedOutlineColor());
        ZCore::UtilityModules::UI::setButtonColor(_btn_selected_color, target->getCustomSelectedOutlineColor());
    }
    _mark->applyOutlineColor();
}

void WBQMarkToolbox::slotPickSelectedColor()
{
    if (!_mark)
        return;
    const ZWBQMarkState* state = _mark->state();
    const QColor initial = state->isCustomOutlineColorsUsed() ? state->getCustomSelectedOutlineColor()
                                                              : state->getSelectedOutlineColor();
    const QColor chosen = QColorDialog::getColor(initial, this, qtTrId("ql_marktoolbox_pick_color_selected"));
    if (!chosen.isValid() || !_mark)
        return;
    ZWBQMarkState* target = _mark->state();
    target->setCustomOutlineColorsUsed(true);
    target->setCustomSelectedOutlineColor(chosen);
    ZCore::UtilityModules::UI::setButtonColor(_btn_selected_color, chosen);
    if (!target->getCustomDefaultOutlineColor().isValid()) {
        target->setCustomDefaultOutlineColor(target->getDefaultOutlineColor());
        ZCore::UtilityModules::UI::setButtonColor(_btn_default_color, target->getCustomDefaultOutlineColor());
    }
    _mark->applyOutlineColor();
}

void WBQMarkToolbox::slotResetCustomColors()
{
    if (!_mark)
        return;
    ZWBQMarkState* state = _mark->state();
    state->setCustomOutlineColorsUsed(false);
    ZCore::UtilityModules::UI::setButtonColor(_btn_default_color, state->getDefaultOutlineColor());
    ZCore::UtilityModules::UI::setButtonColor(_btn_selected_color, state->getSelectedOutlineColor());
    _mark->applyOutlineColor();
}

} // namespace WBQ
} // namespace Components
} // namespace Ui
