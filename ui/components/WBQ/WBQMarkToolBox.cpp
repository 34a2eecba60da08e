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
    _w.build(this, true);
    connectTracesStore();
    connectWidgets();
    _w.foldPanel();
}

WBQMarkToolbox::~WBQMarkToolbox() = default;

ZWBQMark* WBQMarkToolbox::getMark() const
{
    return _mark;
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
    connect(_w.comb_mark_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WBQMarkToolbox::slotMarkTypeChanged);
    connect(_w.comb_select_series, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WBQMarkToolbox::slotUiChangedSelectMarkSeries);
    connect(_w.edit_position, &QLineEdit::returnPressed, this, &WBQMarkToolbox::slotEnteredNewMarkPos);
    connect(_w.btn_remove, &QPushButton::released, this, &WBQMarkToolbox::slotMarkRemovePressed);
    connect(_w.btn_configure, &QPushButton::released, this, &WBQMarkToolbox::slotConfigurePressed);
    connect(_w.btn_select, &QPushButton::released, this, &WBQMarkToolbox::slotSelectMarkPressed);
    connect(_w.chk_reference, &QCheckBox::stateChanged, this, &WBQMarkToolbox::slotUiChangedModRef);
    connect(_w.chk_delta, &QCheckBox::stateChanged, this, &WBQMarkToolbox::slotUiChangedModDelta);
    connect(_w.chk_chained, &QCheckBox::stateChanged, this, &WBQMarkToolbox::slotUiChangedModChained);
    connect(_w.btn_default_color, &QPushButton::released, this, &WBQMarkToolbox::slotPickDefaultColor);
    connect(_w.btn_selected_color, &QPushButton::released, this, &WBQMarkToolbox::slotPickSelectedColor);
    connect(_w.btn_reset_colors, &QPushButton::released, this, &WBQMarkToolbox::slotResetCustomColors);
}

void WBQMarkToolbox::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    _w.foldPanel();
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
        _w.lbl_units->setText(unitText(_chart_view->getTargetUnits()));
}

void WBQMarkToolbox::updateFromMark()
{
    updateUnitLabel();
    if (!_mark)
        return;
    const ZWBQMarkState* state = _mark->state();
    {
        const QSignalBlocker blocker(_w.comb_mark_type);
        _w.comb_mark_type->setCurrentText(markTypeText(state->getType()));
    }
    updateSeriesSelection();
    updateSelectButtonColor(state->isSelected());
    _w.btn_select->setText(_mark->getLabelText());
    _position_mode = _mark->getModType() == ZWBQMarkState::MOD_DELTA ? 1 : 0;
    _w.edit_position->setForceSign(_position_mode == 1);
    updatePositionRange();
    updatePositionValue();
    updatePositionEditEnabled();
    const bool custom = state->isCustomOutlineColorsUsed();
    ZCore::UtilityModules::UI::setButtonColor(
        _w.btn_default_color, custom ? state->getCustomDefaultOutlineColor() : state->getDefaultOutlineColor());
    ZCore::UtilityModules::UI::setButtonColor(
        _w.btn_selected_color, custom ? state->getCustomSelectedOutlineColor() : state->getSelectedOutlineColor());
    {
        const QSignalBlocker blocker(_w.chk_chained);
        _w.chk_chained->setChecked(state->isChained());
    }
    updateModCheckBoxes();
}

void WBQMarkToolbox::updateSeriesSelection()
{
    if (!_mark)
        return;
    const QSignalBlocker blocker(_w.comb_select_series);
    _w.comb_select_series->setCurrentIndex(_mark->getSeriesIndex());
}

void WBQMarkToolbox::updatePositionRange()
{
    if (_position_mode == 1) {
        _w.validator->setRange(-9999.0, 9999.0);
    } else if (_chart_view) {
        double min = 0.0;
        double max = 0.0;
        _chart_view->getVisibleXRange(min, max);
        _w.validator->setRange(min, max);
    }
}

void WBQMarkToolbox::updatePositionValue()
{
    if (!_mark || !_mark->moveStrategy())
        return;
    const ZChart::WBQ::AWBQMarkMove* move = _mark->moveStrategy();
    _w.edit_position->setValue(_position_mode == 1 ? move->getReferenceOffset() : move->getValue(), 2);
}

void WBQMarkToolbox::updatePositionEditEnabled()
{
    if (!_mark)
        return;
    _w.edit_position->setEnabled(!ZWBQMarkState::autoPositionedMarkTypes().contains(_mark->getType()));
}

void WBQMarkToolbox::updateModCheckBoxes()
{
    if (!_mark)
        return;
    _w.showModifier(_mark->getModType(), _mark->state()->getReferenceMark() != nullptr);
}

void WBQMarkToolbox::updateSelectButtonColor(bool selected)
{
    if (!_w.btn_select)
        return;
    QColor color = _neutral_button_color;
    if (_mark && _mark->state()) {
        const ZWBQMarkState* state = _mark->state();
        const bool custom = state->isCustomOutlineColorsUsed();
        color = selected ? customOr(custom, state->getCustomSelectedOutlineColor(), state->getSelectedOutlineColor())
                         : customOr(custom, state->getCustomDefaultOutlineColor(), state->getDefaultOutlineColor());
    }
    ZCore::UtilityModules::UI::setButtonColor(_w.btn_select, color);
}

void WBQMarkToolbox::slotRetranslate()
{
    _w.retranslate();
    updateUnitLabel();
    for (int i = 0; i < _w.comb_mark_type->count(); ++i)
        _w.comb_mark_type->setItemText(i, markTypeText(EWBQMarkType(_w.comb_mark_type->itemData(i).toInt())));
}

void WBQMarkToolbox::slotLoadedTrace(int new_trace_data_index)
{
    ZData::WBQ::TrM::WBQTracesStore* traces_store = _wbq_tr ? _wbq_tr->getTracesStore() : nullptr;
    if (!Z_ASSERT_PTR(traces_store))
        return;
    const ZData::WBQ::TrM::WBQTraceData* trace = traces_store->getTrace(new_trace_data_index);
    if (!trace)
        return;
    _w.comb_select_series->addItem(trace->getName());
}

void WBQMarkToolbox::slotRemovingTrace(int removing_trace_data_index)
{
    const QSignalBlocker blocker(_w.comb_select_series);
    _w.comb_select_series->removeItem(removing_trace_data_index + 1);
}

void WBQMarkToolbox::slotClearedTraces()
{
    const QSignalBlocker blocker(_w.comb_select_series);
    while (_w.comb_select_series->count() > 1)
        _w.comb_select_series->removeItem(_w.comb_select_series->count() - 1);
    _w.comb_select_series->setCurrentIndex(0);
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
                const QSignalBlocker blocker(_w.comb_mark_type);
                _w.comb_mark_type->clear();
                for (EWBQMarkType type : types)
                    _w.comb_mark_type->addItem(markTypeText(type), int(type));
            }
            _w.comb_mark_type->setCurrentIndex(0);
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
    const double value = _w.validator->normalized(_w.edit_position->text(), QStringLiteral(".")).toDouble(&ok);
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
    _mark->setType(EWBQMarkType(_w.comb_mark_type->itemData(new_comb_index).toInt()));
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
    _w.togglePanel(isVisible());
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
    _marks_store->setReferenceMark(_mark, _w.chk_reference->isChecked());
    updateFromMark();
}

void WBQMarkToolbox::slotNewRefMark(ZWBQMark* new_ref_mark)
{
    if (!_mark)
        return;
    const bool is_this = _mark->hasSameIndex(new_ref_mark);
    _w.chk_reference->setEnabled(is_this);
    _w.chk_delta->setEnabled(!is_this);
}

void WBQMarkToolbox::slotRemovedRefMark()
{
    if (!_mark)
        return;
    _w.chk_delta->setEnabled(true);
    _w.chk_reference->setEnabled(_mark->state()->hasNoModifier());
}

void WBQMarkToolbox::slotUiChangedModDelta()
{
    if (!_mark || !_marks_store)
        return;
    const bool on = _w.chk_delta->isChecked();
    _w.chk_reference->setEnabled(!on && _mark->state()->getReferenceMark() == nullptr);
    _marks_store->setDeltaMode(_mark, on);
    updateFromMark();
}

void WBQMarkToolbox::slotUiChangedModChained()
{
    if (!_mark || !_marks_store)
        return;
    _marks_store->setMarkChained(_mark, _w.chk_chained->isChecked());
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
    ZCore::UtilityModules::UI::setButtonColor(_w.btn_default_color, chosen);
    if (!target->getCustomSelectedOutlineColor().isValid()) {
        target->setCustomSelectedOutlineColor(target->getSelectedOutlineColor());
        ZCore::UtilityModules::UI::setButtonColor(_w.btn_selected_color, target->getCustomSelectedOutlineColor());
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
    ZCore::UtilityModules::UI::setButtonColor(_w.btn_selected_color, chosen);
    if (!target->getCustomDefaultOutlineColor().isValid()) {
        target->setCustomDefaultOutlineColor(target->getDefaultOutlineColor());
        ZCore::UtilityModules::UI::setButtonColor(_w.btn_default_color, target->getCustomDefaultOutlineColor());
    }
    _mark->applyOutlineColor();
}

void WBQMarkToolbox::slotResetCustomColors()
{
    if (!_mark)
        return;
    ZWBQMarkState* state = _mark->state();
    state->setCustomOutlineColorsUsed(false);
    ZCore::UtilityModules::UI::setButtonColor(_w.btn_default_color, state->getDefaultOutlineColor());
    ZCore::UtilityModules::UI::setButtonColor(_w.btn_selected_color, state->getSelectedOutlineColor());
    _mark->applyOutlineColor();
}

} // namespace WBQ
} // namespace Components
} // namespace Ui
