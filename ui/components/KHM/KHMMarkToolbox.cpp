#include "KHMMarkToolbox.h"

#include "charts/KHM/AKHMMarkMove.h"
#include "charts/KHM/EKHMChartTargetUnits.h"
#include "charts/KHM/EKHMChartType.h"
#include "charts/KHM/EKHMMarkType.h"
#include "charts/KHM/ZKHMChartConfig.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/ZKHMMark.h"
#include "charts/KHM/ZKHMMarkState.h"
#include "charts/KHM/ZKHMMarksStore.h"
#include "charts/KHM/ZKHMMarksTable.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/UI.h"
#include "core/managers/MLocalization.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"
#include "core/services/khm/trm/KHMTracesStore.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/ZDoubleValidator.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace Ui {
namespace Components {
namespace KHM {

using ZChart::KHM::EKHMMarkType;
using ZChart::KHM::ZKHMChartView;
using ZChart::KHM::ZKHMMark;
using ZChart::KHM::ZKHMMarksStore;
using ZChart::KHM::ZKHMMarksTable;
using ZChart::KHM::ZKHMMarkState;
using ZData::KHM::DS::KHMRangeSliced;
using TracesStore = ZData::KHM::TrM::KHMTracesStore;

namespace {

QString markTypeText(EKHMMarkType type)
{
    return ZCore::EnumPrinter<EKHMMarkType>::toString(type);
}

QColor customOr(bool custom_used, const QColor& custom, const QColor& fallback)
{
    return custom_used && custom.isValid() ? custom : fallback;
}

} // namespace

KHMMarkToolbox::KHMMarkToolbox(int pool_index)
    : QWidget(nullptr)
    , _pool_index(pool_index)
{
    _neutral_button_color = palette().color(QPalette::Button);
    _khm_ds = ZData::KHM::Services::dataScan();
    Z_ASSERT_PTR(_khm_ds);
    _khm_tr = ZData::KHM::Services::traces();
    Z_ASSERT_PTR(_khm_tr);
    _w.build(this, false);
    connectTracesStore();
    connectWidgets();
    _w.foldPanel();
}

KHMMarkToolbox::~KHMMarkToolbox() = default;

ZKHMMark* KHMMarkToolbox::getMark() const
{
    return _mark;
}

// Series entry n + 1 is store entry n; entries stored before the toolbox was
// built get theirs here, later ones through the store's signals.
void KHMMarkToolbox::connectTracesStore()
{
    TracesStore* traces_store = _khm_tr ? _khm_tr->getTracesStore() : nullptr;
    if (!traces_store)
        return;
    for (int i = 0; i < traces_store->getTracesCount(); ++i) {
        if (qobject_cast<ZData::KHM::TrM::KHMTraceHolderData*>(traces_store->getTrace(i)))
            slotLoadedTraceHolder(i);
        else
            slotLoadedTrace(i);
    }
    connect(traces_store, &TracesStore::signalLoadedTrace, this, &KHMMarkToolbox::slotLoadedTrace);
    connect(traces_store, &TracesStore::signalLoadedTraceHolder, this, &KHMMarkToolbox::slotLoadedTraceHolder);
    connect(traces_store, &TracesStore::signalRemovingTrace, this, &KHMMarkToolbox::slotRemovingTrace);
    connect(traces_store, &TracesStore::signalRemovingTraceHolder, this, &KHMMarkToolbox::slotRemovingTraceHolder);
    connect(traces_store, &TracesStore::signalClearedTraces, this, &KHMMarkToolbox::slotClearedTraces);
}

void KHMMarkToolbox::connectWidgets()
{
    connect(_w.comb_mark_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KHMMarkToolbox::slotMarkTypeChanged);
    connect(_w.comb_select_series, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KHMMarkToolbox::slotUiChangedSelectMarkSeries);
    connect(_w.edit_position, &QLineEdit::returnPressed, this, &KHMMarkToolbox::slotEnteredNewMarkPos);
    connect(_w.btn_remove, &QPushButton::released, this, &KHMMarkToolbox::slotMarkRemovePressed);
    connect(_w.btn_configure, &QPushButton::released, this, &KHMMarkToolbox::slotConfigurePressed);
    connect(_w.btn_select, &QPushButton::released, this, &KHMMarkToolbox::slotSelectMarkPressed);
    connect(_w.chk_reference, &QCheckBox::stateChanged, this, &KHMMarkToolbox::slotUiChangedModRef);
    connect(_w.chk_delta, &QCheckBox::stateChanged, this, &KHMMarkToolbox::slotUiChangedModDelta);
    connect(_w.btn_default_color, &QPushButton::released, this, &KHMMarkToolbox::slotPickDefaultColor);
    connect(_w.btn_reset_colors, &QPushButton::released, this, &KHMMarkToolbox::slotResetCustomColors);
}

void KHMMarkToolbox::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    _w.foldPanel();
    if (visible)
        slotRetranslate();
}

void KHMMarkToolbox::disconnectMark()
{
    if (!_mark)
        return;
    disconnect(_mark, &ZKHMMark::signalUpdated, this, &KHMMarkToolbox::slotMarkUpdated);
    disconnect(_mark, &ZKHMMark::signalUpdatedSeriesIdx, this, &KHMMarkToolbox::slotMarkUpdatedSeriesIdx);
    disconnect(_mark, &ZKHMMark::signalChangedPos, this, &KHMMarkToolbox::slotMarkChangedPos);
}

// Returned to the pool: nothing of the last use may reach the toolbox.
void KHMMarkToolbox::resetForReuse()
{
    disconnectMark();
    _mark = nullptr;
    setChartView(nullptr);
    _marks_store = nullptr;
    _marks_table = nullptr;
    setVisible(false);
}

void KHMMarkToolbox::setChartView(ZKHMChartView* chart_view)
{
    disconnect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
               &KHMMarkToolbox::slotRetranslate);
    if (_chart_view) {
        disconnect(_chart_view, &ZKHMChartView::signalChangedChartType, this, &KHMMarkToolbox::slotChangedChartType);
        disconnect(_chart_view, &ZKHMChartView::signalAxesRangeChanged, this, &KHMMarkToolbox::slotRangeUpdated);
        disconnect(_chart_view, &ZKHMChartView::signalConfigChangesApplied, this,
                   &KHMMarkToolbox::slotChartConfigChangesApplied);
    }
    if (_range)
        disconnect(_range, &KHMRangeSliced::signalUpdated, this, &KHMMarkToolbox::slotRangeUpdated);
    _range = nullptr;
    if (_marks_store) {
        disconnect(_marks_store, &ZKHMMarksStore::signalSelectedMark, this, &KHMMarkToolbox::slotSelectedMark);
        disconnect(_marks_store, &ZKHMMarksStore::signalRemoving, this, &KHMMarkToolbox::slotRemovingMark);
        disconnect(_marks_store, &ZKHMMarksStore::signalNewRefMark, this, &KHMMarkToolbox::slotNewRefMark);
        disconnect(_marks_store, &ZKHMMarksStore::signalRemovedRefMark, this, &KHMMarkToolbox::slotRemovedRefMark);
    }
    if (_marks_table)
        disconnect(_marks_table, &ZKHMMarksTable::signalMarksUpdatedPos, this, &KHMMarkToolbox::slotMarksUpdatedPos);

    _chart_view = chart_view;
    if (!_chart_view)
        return;
    _marks_store = _chart_view->getMarksStore();
    if (!_marks_store)
        return;
    _marks_table = _chart_view->getMarksTable();
    if (!_marks_table)
        return;

    connect(_chart_view, &ZKHMChartView::signalChangedChartType, this, &KHMMarkToolbox::slotChangedChartType);
    connect(_chart_view, &ZKHMChartView::signalAxesRangeChanged, this, &KHMMarkToolbox::slotRangeUpdated);
    connect(_chart_view, &ZKHMChartView::signalConfigChangesApplied, this,
            &KHMMarkToolbox::slotChartConfigChangesApplied);
    // A range the data scan does not have gives no slicer to follow.
    _range = _khm_ds ? _khm_ds->getRangeSliced(_chart_view->getTargetScanRange()) : nullptr;
    if (_range)
        connect(_range, &KHMRangeSliced::signalUpdated, this, &KHMMarkToolbox::slotRangeUpdated);
    connect(_marks_store, &ZKHMMarksStore::signalSelectedMark, this, &KHMMarkToolbox::slotSelectedMark);
    connect(_marks_store, &ZKHMMarksStore::signalRemoving, this, &KHMMarkToolbox::slotRemovingMark);
    connect(_marks_store, &ZKHMMarksStore::signalNewRefMark, this, &KHMMarkToolbox::slotNewRefMark);
    connect(_marks_store, &ZKHMMarksStore::signalRemovedRefMark, this, &KHMMarkToolbox::slotRemovedRefMark);
    connect(_marks_table, &ZKHMMarksTable::signalMarksUpdatedPos, this, &KHMMarkToolbox::slotMarksUpdatedPos);
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &KHMMarkToolbox::slotRetranslate);
    slotChangedChartType();
    updatePositionRange();
}

void KHMMarkToolbox::setMark(ZKHMMark* mark)
{
    disconnectMark();
    _mark = mark;
    if (_mark) {
        connect(_mark, &ZKHMMark::signalUpdated, this, &KHMMarkToolbox::slotMarkUpdated);
        connect(_mark, &ZKHMMark::signalUpdatedSeriesIdx, this, &KHMMarkToolbox::slotMarkUpdatedSeriesIdx);
        connect(_mark, &ZKHMMark::signalChangedPos, this, &KHMMarkToolbox::slotMarkChangedPos);
    }
    updateFromMark();
}

// A KHM chart only has frequencies.
void KHMMarkToolbox::updateUnitLabel()
{
    _w.lbl_units->setText(
        ZCore::EnumPrinter<ZChart::KHM::EKHMChartTargetUnits>::toString(ZChart::KHM::EKHMChartTargetUnits(0)));
}

void KHMMarkToolbox::updateFromMark()
{
    updateUnitLabel();
    if (!_mark)
        return;
    const ZKHMMarkState* state = _mark->getState();
    {
        const QSignalBlocker blocker(_w.comb_mark_type);
        _w.comb_mark_type->setCurrentText(markTypeText(state->getType()));
    }
    updateSeriesSelection();
    updateSelectButtonColor(state->isSelected());
    _w.btn_select->setText(_mark->getName());
    _position_mode = _mark->getModType() == ZKHMMarkState::MOD_DELTA ? 1 : 0;
    _w.edit_position->setForceSign(_position_mode == 1);
    updatePositionRange();
    updatePositionValue();
    updatePositionEditEnabled();
    const bool custom = state->usesCustomOutlineColors();
    ZCore::UtilityModules::UI::setButtonColor(
        _w.btn_default_color, custom ? state->getCustomDefaultOutlineColor() : state->getDefaultOutlineColor());
    ZCore::UtilityModules::UI::setButtonColor(
        _w.btn_selected_color, custom ? state->getCustomSelectedOutlineColor() : state->getSelectedOutlineColor());
    updateModCheckBoxes();
}

void KHMMarkToolbox::updateSeriesSelection()
{
    if (!_mark)
        return;
    const QSignalBlocker blocker(_w.comb_select_series);
    _w.comb_select_series->setCurrentIndex(_mark->getSeriesIndex());
}

void KHMMarkToolbox::updatePositionRange()
{
    if (_position_mode == 1) {
        _w.validator->setRange(-9999.0, 9999.0);
    } else if (_chart_view) {
        double start = 0.0;
        double stop = 0.0;
        _chart_view->getTargetRangeBounds(start, stop);
        _w.validator->setRange(start, stop);
    }
}

void KHMMarkToolbox::updatePositionValue()
{
    if (!_mark || !_mark->getMove())
        return;
    const ZChart::KHM::AKHMMarkMove* move = _mark->getMove();
    _w.edit_position->setValue(_position_mode == 1 ? move->getReferenceOffset() : move->getValue(), 2);
}

void KHMMarkToolbox::updatePositionEditEnabled()
{
    if (!_mark)
        return;
    _w.edit_position->setEnabled(!ZKHMMarkState::getAutoPositionTypes().contains(_mark->getType()));
}

void KHMMarkToolbox::updateModCheckBoxes()
{
    if (!_mark)
        return;
    _w.showModifier(_mark->getModType(), _mark->getState()->getReferenceMark() != nullptr);
}

void KHMMarkToolbox::updateSelectButtonColor(bool selected)
{
    if (!_w.btn_select)
        return;
    QColor color = _neutral_button_color;
    if (_mark) {
        const ZKHMMarkState* state = _mark->getState();
        const bool custom = state->usesCustomOutlineColors();
        color = selected ? customOr(custom, state->getCustomSelectedOutlineColor(), state->getSelectedOutlineColor())
                         : customOr(custom, state->getCustomDefaultOutlineColor(), state->getDefaultOutlineColor());
    }
    ZCore::UtilityModules::UI::setButtonColor(_w.btn_select, color);
}

void KHMMarkToolbox::slotRetranslate()
{
    _w.retranslate();
    updateUnitLabel();
    for (int i = 0; i < _w.comb_mark_type->count(); ++i)
        _w.comb_mark_type->setItemText(i, markTypeText(EKHMMarkType(_w.comb_mark_type->itemData(i).toInt())));
}

void KHMMarkToolbox::slotLoadedTrace(int new_trace_data_index)
{
    TracesStore* traces_store = _khm_tr ? _khm_tr->getTracesStore() : nullptr;
    if (!Z_ASSERT_PTR(traces_store))
        return;
    const ZData::KHM::TrM::KHMTraceData* trace = traces_store->getTrace(new_trace_data_index);
    if (!trace)
        return;
    _w.comb_select_series->addItem(trace->getName());
}

// One holder at a time: a new one replaces the entry of the old.
void KHMMarkToolbox::slotLoadedTraceHolder(int)
{
    TracesStore* traces_store = _khm_tr ? _khm_tr->getTracesStore() : nullptr;
    if (!Z_ASSERT_PTR(traces_store))
        return;
    for (int i = _w.comb_select_series->count() - 1; i >= 0; --i) {
        if (_w.comb_select_series->itemText(i) == HOLDER_SERIES_NAME)
            _w.comb_select_series->removeItem(i);
    }
    _w.comb_select_series->addItem(HOLDER_SERIES_NAME);
}

void KHMMarkToolbox::slotRemovingTrace(int removing_trace_data_index)
{
    const QSignalBlocker blocker(_w.comb_select_series);
    _w.comb_select_series->removeItem(removing_trace_data_index + 1);
}

// The signal comes more than once per removal, with positions in the
// sender's own lists: only the entry's name tells which one goes.
void KHMMarkToolbox::slotRemovingTraceHolder(int)
{
    const QSignalBlocker blocker(_w.comb_select_series);
    removeHolderEntries();
}

void KHMMarkToolbox::removeHolderEntries()
{
    for (int i = _w.comb_select_series->count() - 1; i >= 0; --i) {
        if (_w.comb_select_series->itemText(i) == HOLDER_SERIES_NAME)
            _w.comb_select_series->removeItem(i);
    }
}

void KHMMarkToolbox::slotClearedTraces()
{
    const QSignalBlocker blocker(_w.comb_select_series);
    while (_w.comb_select_series->count() > 1)
        _w.comb_select_series->removeItem(_w.comb_select_series->count() - 1);
    _w.comb_select_series->setCurrentIndex(0);
}

void KHMMarkToolbox::slotRangeUpdated()
{
    updatePositionRange();
}

void KHMMarkToolbox::slotChangedChartType()
{
    if (_chart_view) {
        const QVector<EKHMMarkType> types =
            ZChart::KHM::ZKHMChartConfig::getMarkTypes(ZChart::KHM::EKHMChartType(_chart_view->getChartType()));
        if (!types.isEmpty()) {
            {
                const QSignalBlocker blocker(_w.comb_mark_type);
                _w.comb_mark_type->clear();
                for (EKHMMarkType type : types)
                    _w.comb_mark_type->addItem(markTypeText(type), int(type));
            }
            _w.comb_mark_type->setCurrentIndex(0);
        }
    }
    updatePositionRange();
    updateFromMark();
}

void KHMMarkToolbox::slotChartConfigChangesApplied()
{
    updatePositionRange();
    updatePositionValue();
    updatePositionEditEnabled();
    updateUnitLabel();
}

void KHMMarkToolbox::slotSelectedMark(ZKHMMark* new_selected_mark)
{
    if (!_mark)
        return;
    updateSelectButtonColor(_mark->isSameMark(new_selected_mark));
}

// The store deletes the mark right after this signal; the guarded pointer
// then reads null, so what the store emits next never reaches it.
void KHMMarkToolbox::slotRemovingMark(int removing_mark_index)
{
    if (!_mark)
        return;
    if (removing_mark_index == _mark->getIndex())
        setVisible(false);
    updateFromMark();
}

void KHMMarkToolbox::slotMarkUpdated(ZKHMMark*)
{
    updateFromMark();
}

void KHMMarkToolbox::slotMarkUpdatedSeriesIdx(ZKHMMark*)
{
    updateSeriesSelection();
}

void KHMMarkToolbox::slotMarkChangedPos()
{
    updatePositionValue();
}

// The edit may hold any separator the validator takes, or nothing at all
// after a focus change; only a number moves the mark.
void KHMMarkToolbox::slotEnteredNewMarkPos()
{
    if (!_mark || !_mark->getMove())
        return;
    bool ok = false;
    const double value = _w.validator->normalized(_w.edit_position->text(), QStringLiteral(".")).toDouble(&ok);
    if (!ok)
        return;
    if (_position_mode == 1)
        _mark->getMove()->followReference(value);
    else
        _mark->getMove()->moveToValue(value);
    _mark->notifyChangedPos();
}

void KHMMarkToolbox::slotMarkTypeChanged(int new_comb_index)
{
    if (!_mark || !_marks_store || new_comb_index < 0)
        return;
    _mark->setType(EKHMMarkType(_w.comb_mark_type->itemData(new_comb_index).toInt()));
    updatePositionEditEnabled();
}

void KHMMarkToolbox::slotMarkRemovePressed()
{
    if (_marks_store)
        _marks_store->removeMark(_mark, true);
}

// The view gives a mark on "Holder" the trace holder as its source: it must
// know the name before the mark changes series.
void KHMMarkToolbox::slotUiChangedSelectMarkSeries(int new_index)
{
    if (!_mark || new_index < 0)
        return;
    const QString name = _w.comb_select_series->itemText(new_index);
    if (_chart_view)
        _chart_view->setMarkSeriesName(name);
    _mark->setSeriesIndex(quint16(new_index), true);
}

void KHMMarkToolbox::slotConfigurePressed()
{
    _w.togglePanel(isVisible());
}

void KHMMarkToolbox::slotSelectMarkPressed()
{
    if (!_marks_store || !_chart_view)
        return;
    _chart_view->setFocus();
    _marks_store->selectMark(_mark);
}

void KHMMarkToolbox::slotUiChangedModRef()
{
    if (!_mark || !_marks_store)
        return;
    _marks_store->setRefMark(_mark, _w.chk_reference->isChecked());
    updateFromMark();
}

void KHMMarkToolbox::slotNewRefMark(ZKHMMark* new_ref_mark)
{
    if (!_mark)
        return;
    const bool is_this = _mark->isSameMark(new_ref_mark);
    _w.chk_reference->setEnabled(is_this);
    _w.chk_delta->setEnabled(!is_this);
}

void KHMMarkToolbox::slotRemovedRefMark()
{
    if (!_mark)
        return;
    _w.chk_delta->setEnabled(true);
    _w.chk_reference->setEnabled(_mark->getState()->isModTypeNone());
}

void KHMMarkToolbox::slotUiChangedModDelta()
{
    if (!_mark || !_marks_store)
        return;
    const bool on = _w.chk_delta->isChecked();
    _w.chk_reference->setEnabled(!on && _mark->getState()->getReferenceMark() == nullptr);
    _marks_store->setDeltaMode(_mark, on);
    updateFromMark();
}

void KHMMarkToolbox::slotMarksUpdatedPos()
{
    updateFromMark();
}

void KHMMarkToolbox::slotPickDefaultColor()
{
    if (!_mark)
        return;
    const ZKHMMarkState* state = _mark->getState();
    const QColor initial =
        state->usesCustomOutlineColors() ? state->getCustomDefaultOutlineColor() : state->getDefaultOutlineColor();
    const QColor chosen = QColorDialog::getColor(initial, this, qtTrId("ql_marktoolbox_pick_color_default"));
    // The dialog runs its own loop: the mark may be gone when it closes.
    if (!chosen.isValid() || !_mark)
        return;
    ZKHMMarkState* target = _mark->getState();
    target->setUseCustomOutlineColors(true);
    target->setCustomDefaultOutlineColor(chosen);
    ZCore::UtilityModules::UI::setButtonColor(_w.btn_default_color, chosen);
    if (!target->getCustomSelectedOutlineColor().isValid()) {
        target->setCustomSelectedOutlineColor(target->getSelectedOutlineColor());
        ZCore::UtilityModules::UI::setButtonColor(_w.btn_selected_color, target->getCustomSelectedOutlineColor());
    }
    _mark->updateOutlineColor();
}

void KHMMarkToolbox::slotResetCustomColors()
{
    if (!_mark)
        return;
    ZKHMMarkState* state = _mark->getState();
    state->setUseCustomOutlineColors(false);
    ZCore::UtilityModules::UI::setButtonColor(_w.btn_default_color, state->getDefaultOutlineColor());
    ZCore::UtilityModules::UI::setButtonColor(_w.btn_selected_color, state->getSelectedOutlineColor());
    _mark->updateOutlineColor();
}

} // namespace KHM
} // namespace Components
} // namespace Ui
