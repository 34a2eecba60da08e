/*
 * Ties one set of Qt widgets to one mark of one chart view, with the family's types and calls
 * resolved at compile time. An edit runs from a widget slot to the mark, its move strategy or the
 * marks store; updateFromMark brings the resulting state back into the widgets, blocking the combo
 * and chained box signals so that showing a value does not write it again. The series list follows
 * the traces store from construction on, while the view and mark bindings come and go through
 * setChartView and setMark, which drop their old connections first. _position_mode ties the
 * position methods together: it decides how the edit is filled, limited and read.
 */
#pragma once

#include "core/common/EnumPrinter.h"
#include "core/common/IObjectPoolItem.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/UI.h"
#include "core/managers/MLocalization.h"
#include "core/services/abstract/ARangeSliced.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/MarkToolboxWidgets.h"
#include "ui/components/ZDoubleValidator.h"

#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWidget>

namespace Ui {
namespace Components {

// How a toolbox reaches marks built on the chart templates (TChartMark,
// TChainedMarksStore), as WBQ and JNX build theirs: chained marks, both
// outline colours picked by the user, no trace holder. A Family of such
// marks derives from it; another family spells all of it out.
template <typename View, typename Mark, typename State, typename Store>
struct TChainedMarkCalls {
    // These flags are tested with if constexpr, so a family without a feature need not declare the
    // classes, signals or store calls which that feature's branch names.
    static constexpr bool CHAINED_MARKS = true;
    static constexpr bool SELECTED_COLOR_PICKER = true;
    static constexpr bool TRACE_HOLDER = false;

    static State* state(const Mark& mark) { return mark.state(); }
    // May yield null: the callers here take that as a mark without a strategy and leave both the
    // edit and the mark alone.
    static auto* move(const Mark& mark) { return mark.moveStrategy(); }
    static void applyOutlineColor(Mark& mark) { mark.applyOutlineColor(); }
    static bool customColorsUsed(const State& state) { return state.isCustomOutlineColorsUsed(); }
    static void setCustomColorsUsed(State& state, bool used) { state.setCustomOutlineColorsUsed(used); }
    static const auto& autoPositionedTypes() { return State::autoPositionedMarkTypes(); }
    static void setReference(Store& store, Mark* mark, bool on) { store.setReferenceMark(mark, on); }
    static void xRange(const View& view, double& min, double& max) { view.getVisibleXRange(min, max); }
    // Does nothing, but has to exist, because slotUiChangedSelectMarkSeries calls it for every
    // family. A deriving family that needs the name hides it with a static function of the same
    // name.
    static void nameSeries(View&, const QString&) {}
};

// The control panel of one mark on the markers page, pooled ten to a page:
// label, type, position and colours of the mark, its reference, delta and
// (where the family has them) chained modes, its series and its removal. It
// works only through the mark, its move strategy, the marks store and table
// and the chart view, and follows them through their signals. Family names
// the family's classes and calls:
//   View, Mark, State, Store, Table, MarkType, DataScan, Traces, TracesStore,
//   static DataScan* dataScan(), static Traces* traces(),
//   static ZData::Abstract::ARangeSliced* rangeOf(DataScan*, const View&)
//     (the slicer of the range the view shows),
//   static QVector<MarkType> markTypes(const View&),
//   static QString markTypeText(MarkType), static QString unitText(const View&),
//   the calls of TChainedMarkCalls (state, move, applyOutlineColor,
//   customColorsUsed, setCustomColorsUsed, autoPositionedTypes, setReference,
//   xRange, nameSeries: the view learns the name of a mark's new series),
//   and what the family has: CHAINED_MARKS (the chained box),
//   SELECTED_COLOR_PICKER, TRACE_HOLDER (the traces store's holder, of class
//   TraceHolder, listed last in the series combo as HOLDER_SERIES_NAME).
template <typename Toolbox, typename Family>
class TMarkToolbox : public QWidget, public ZCore::IObjectPoolItem {
public:
    using View = typename Family::View;
    using Mark = typename Family::Mark;
    using State = typename Family::State;
    using Store = typename Family::Store;
    using Table = typename Family::Table;
    using MarkType = typename Family::MarkType;

    // The widget is created without a parent, so whoever takes it from here has to place it in a
    // layout or delete it.
    explicit TMarkToolbox(int pool_index);
    ~TMarkToolbox() override = default;

    // Null unbinds the toolbox from its view. A view lacking a marks store or a marks table is
    // remembered, but none of its signals get connected.
    void setChartView(View* chart_view);
    // Null releases the current mark; the widgets then keep their last contents, apart from the
    // unit label.
    void setMark(Mark* mark);
    Mark* getMark() const;

    void setVisible(bool visible) override;
    void resetForReuse() override;

    // The slots are plain methods connected by member pointer, since moc does not handle class
    // templates. Each disconnect must name the same signal and method as its connect.
    void slotRetranslate();
    void slotLoadedTrace(int new_trace_data_index);
    // Only with a trace holder: its entry, always the one.
    void slotLoadedTraceHolder(int new_trace_data_index);
    void slotRemovingTrace(int removing_trace_data_index);
    void slotRemovingTraceHolder(int removing_trace_data_index);
    void slotClearedTraces();
    void slotRangeUpdated();
    void slotChangedChartType();
    void slotChartConfigChangesApplied();
    void slotSelectedMark(Mark* new_selected_mark);
    void slotRemovingMark(int removing_mark_index);
    void slotMarkUpdated(Mark* target_mark);
    void slotMarkUpdatedSeriesIdx(Mark* target_mark);
    void slotMarkChangedPos();
    void slotEnteredNewMarkPos();
    void slotMarkTypeChanged(int new_comb_index);
    void slotMarkRemovePressed();
    void slotUiChangedSelectMarkSeries(int new_index);
    void slotConfigurePressed();
    void slotSelectMarkPressed();
    void slotUiChangedModRef();
    void slotNewRefMark(Mark* new_ref_mark);
    void slotRemovedRefMark();
    void slotUiChangedModDelta();
    void slotUiChangedModChained();
    void slotMarksUpdatedPos();
    void slotPickDefaultColor();
    void slotPickSelectedColor();
    void slotResetCustomColors();

private:
    // The custom colour wins only when it is both switched on and valid. With the flag set but the
    // colour still a default-constructed QColor, the fallback is returned, so a button is not
    // painted with an invalid colour.
    static QColor customOr(bool custom_used, const QColor& custom, const QColor& fallback)
    {
        return custom_used && custom.isValid() ? custom : fallback;
    }

    void connectWidgets();
    void connectTracesStore();
    void disconnectMark();
    // Marks are compared by index, not by address, and a null on either side gives false. A signal
    // that reports no selected mark therefore reads as "not this one".
    bool isThisMark(const Mark* other) const { return _mark && other && other->getIndex() == _mark->getIndex(); }
    void removeHolderEntries();
    void updateFromMark();
    void updateUnitLabel();
    void updateSeriesSelection();
    void updatePositionRange();
    void updatePositionValue();
    void updatePositionEditEnabled();
    void updateModCheckBoxes();
    void updateSelectButtonColor(bool selected);

    int _pool_index = 0;
    // Both are fetched once in the constructor and kept through every reuse. They are neither
    // owned nor guarded here, so the objects must outlive the toolbox.
    typename Family::DataScan* _data_scan = nullptr;
    typename Family::Traces* _traces = nullptr;
    // Guarded: a mark, a view's store or a view may go while the page still
    // holds the toolbox.
    QPointer<Mark> _mark;
    QPointer<View> _chart_view;
    QPointer<Store> _marks_store;
    QPointer<Table> _marks_table;
    // The slicer of the range the view showed when it was bound.
    QPointer<ZData::Abstract::ARangeSliced> _range;
    // 0: the edit holds the mark's value; 1: its offset from the reference.
    quint16 _position_mode = 0;
    // The button colour of the palette at construction, used for the select button while there is
    // no mark to take a colour from.
    QColor _neutral_button_color;

    MarkToolboxWidgets _w;
};

// The order matters. The widgets must exist before anything fills or connects them, and the series
// list is filled before connectWidgets, so adding the first entries does not reach
// slotUiChangedSelectMarkSeries.
template <typename Toolbox, typename Family>
TMarkToolbox<Toolbox, Family>::TMarkToolbox(int pool_index)
    : QWidget(nullptr)
    , _pool_index(pool_index)
{
    _neutral_button_color = palette().color(QPalette::Button);
    _data_scan = Family::dataScan();
    Z_ASSERT_PTR(_data_scan);
    _traces = Family::traces();
    Z_ASSERT_PTR(_traces);
    _w.build(this, Family::CHAINED_MARKS);
    connectTracesStore();
    connectWidgets();
    _w.foldPanel();
}

template <typename Toolbox, typename Family>
typename Family::Mark* TMarkToolbox<Toolbox, Family>::getMark() const
{
    return _mark;
}

// Series entry n + 1 is stored trace n; traces stored before the toolbox was
// built get their entries here, later ones through signalLoadedTrace.
template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::connectTracesStore()
{
    using TracesStore = typename Family::TracesStore;
    // A missing traces object or store leaves the series list as it was built and without updates;
    // the rest of the toolbox still works.
    TracesStore* traces_store = _traces ? _traces->getTracesStore() : nullptr;
    if (!traces_store)
        return;
    for (int i = 0; i < traces_store->getTracesCount(); ++i) {
        if constexpr (Family::TRACE_HOLDER) {
            // The holder sits among the stored traces but goes under a fixed name, so it is sorted
            // out here and not added as an ordinary trace.
            if (qobject_cast<typename Family::TraceHolder*>(traces_store->getTrace(i))) {
                slotLoadedTraceHolder(i);
                continue;
            }
        }
        slotLoadedTrace(i);
    }
    connect(traces_store, &TracesStore::signalLoadedTrace, this, &TMarkToolbox::slotLoadedTrace);
    connect(traces_store, &TracesStore::signalRemovingTrace, this, &TMarkToolbox::slotRemovingTrace);
    connect(traces_store, &TracesStore::signalClearedTraces, this, &TMarkToolbox::slotClearedTraces);
    if constexpr (Family::TRACE_HOLDER) {
        connect(traces_store, &TracesStore::signalLoadedTraceHolder, this, &TMarkToolbox::slotLoadedTraceHolder);
        connect(traces_store, &TracesStore::signalRemovingTraceHolder, this, &TMarkToolbox::slotRemovingTraceHolder);
    }
}

// Runs once per toolbox, and these connections survive resetForReuse. That is why the slots that
// edit a mark test for the mark or the store themselves: a widget may signal while nothing is
// bound.
template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::connectWidgets()
{
    connect(_w.comb_mark_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TMarkToolbox::slotMarkTypeChanged);
    connect(_w.comb_select_series, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TMarkToolbox::slotUiChangedSelectMarkSeries);
    connect(_w.edit_position, &QLineEdit::returnPressed, this, &TMarkToolbox::slotEnteredNewMarkPos);
    connect(_w.btn_remove, &QPushButton::released, this, &TMarkToolbox::slotMarkRemovePressed);
    connect(_w.btn_configure, &QPushButton::released, this, &TMarkToolbox::slotConfigurePressed);
    connect(_w.btn_select, &QPushButton::released, this, &TMarkToolbox::slotSelectMarkPressed);
    connect(_w.chk_reference, &QCheckBox::stateChanged, this, &TMarkToolbox::slotUiChangedModRef);
    connect(_w.chk_delta, &QCheckBox::stateChanged, this, &TMarkToolbox::slotUiChangedModDelta);
    if constexpr (Family::CHAINED_MARKS)
        connect(_w.chk_chained, &QCheckBox::stateChanged, this, &TMarkToolbox::slotUiChangedModChained);
    connect(_w.btn_default_color, &QPushButton::released, this, &TMarkToolbox::slotPickDefaultColor);
    // Built and hidden alike; only a family that picks it connects it.
    if constexpr (Family::SELECTED_COLOR_PICKER)
        connect(_w.btn_selected_color, &QPushButton::released, this, &TMarkToolbox::slotPickSelectedColor);
    connect(_w.btn_reset_colors, &QPushButton::released, this, &TMarkToolbox::slotResetCustomColors);
}

// QWidget::show() and hide() also end up here. The panel is folded on every call, so a toolbox
// does not reappear with the panel left open by its last use. The texts are renewed on showing,
// because an unbound toolbox is not connected to the language signal and may have missed a change.
template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    _w.foldPanel();
    if (visible)
        slotRetranslate();
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::disconnectMark()
{
    // When the mark has already been destroyed the guarded pointer is null, and Qt has dropped its
    // connections with it.
    if (!_mark)
        return;
    disconnect(_mark, &Mark::signalUpdated, this, &TMarkToolbox::slotMarkUpdated);
    disconnect(_mark, &Mark::signalUpdatedSeriesIdx, this, &TMarkToolbox::slotMarkUpdatedSeriesIdx);
    disconnect(_mark, &Mark::signalChangedPos, this, &TMarkToolbox::slotMarkChangedPos);
}

// Returned to the pool: nothing of the last use may reach the toolbox.
template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::resetForReuse()
{
    disconnectMark();
    _mark = nullptr;
    // Must come before the store and table pointers are cleared: setChartView uses them to
    // disconnect, and with a null view it returns without resetting them. Clearing them first
    // would leave the old store and table signalling into a pooled toolbox.
    setChartView(nullptr);
    _marks_store = nullptr;
    _marks_table = nullptr;
    setVisible(false);
}

// Unbinds from the old view completely, then binds to the new one. Since each signal is
// disconnected first, binding the same view twice does not make a slot run twice per signal.
template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::setChartView(View* chart_view)
{
    disconnect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
               &TMarkToolbox::slotRetranslate);
    if (_chart_view) {
        disconnect(_chart_view, &View::signalChangedChartType, this, &TMarkToolbox::slotChangedChartType);
        disconnect(_chart_view, &View::signalAxesRangeChanged, this, &TMarkToolbox::slotRangeUpdated);
        disconnect(_chart_view, &View::signalConfigChangesApplied, this,
                   &TMarkToolbox::slotChartConfigChangesApplied);
    }
    if (_range)
        disconnect(_range, &ZData::Abstract::ARangeSliced::signalUpdated, this, &TMarkToolbox::slotRangeUpdated);
    // Cleared even when the new view turns out to be null or incomplete, so the slicer of the
    // previous view is not kept.
    _range = nullptr;
    if (_marks_store) {
        disconnect(_marks_store, &Store::signalSelectedMark, this, &TMarkToolbox::slotSelectedMark);
        disconnect(_marks_store, &Store::signalRemoving, this, &TMarkToolbox::slotRemovingMark);
        disconnect(_marks_store, &Store::signalNewRefMark, this, &TMarkToolbox::slotNewRefMark);
        disconnect(_marks_store, &Store::signalRemovedRefMark, this, &TMarkToolbox::slotRemovedRefMark);
    }
    if (_marks_table)
        disconnect(_marks_table, &Table::signalMarksUpdatedPos, this, &TMarkToolbox::slotMarksUpdatedPos);

    _chart_view = chart_view;
    if (!_chart_view)
        return;
    // Store and table are both looked up before the first connect. If either is missing the method
    // leaves early, and no half-bound state with some signals connected can arise.
    _marks_store = _chart_view->getMarksStore();
    if (!_marks_store)
        return;
    _marks_table = _chart_view->getMarksTable();
    if (!_marks_table)
        return;

    connect(_chart_view, &View::signalChangedChartType, this, &TMarkToolbox::slotChangedChartType);
    connect(_chart_view, &View::signalAxesRangeChanged, this, &TMarkToolbox::slotRangeUpdated);
    connect(_chart_view, &View::signalConfigChangesApplied, this,
            &TMarkToolbox::slotChartConfigChangesApplied);
    // A range the data scan does not have gives no slicer to follow.
    _range = Family::rangeOf(_data_scan, *_chart_view);
    if (_range)
        connect(_range, &ZData::Abstract::ARangeSliced::signalUpdated, this, &TMarkToolbox::slotRangeUpdated);
    connect(_marks_store, &Store::signalSelectedMark, this, &TMarkToolbox::slotSelectedMark);
    connect(_marks_store, &Store::signalRemoving, this, &TMarkToolbox::slotRemovingMark);
    connect(_marks_store, &Store::signalNewRefMark, this, &TMarkToolbox::slotNewRefMark);
    connect(_marks_store, &Store::signalRemovedRefMark, this, &TMarkToolbox::slotRemovedRefMark);
    connect(_marks_table, &Table::signalMarksUpdatedPos, this, &TMarkToolbox::slotMarksUpdatedPos);
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &TMarkToolbox::slotRetranslate);
    // Fills the type list for the new view and shows the mark again if one is already set. This
    // lets setChartView and setMark come in either order.
    slotChangedChartType();
    updatePositionRange();
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::setMark(Mark* mark)
{
    // Has to run while _mark still points to the old mark; after the assignment the old mark could
    // no longer be disconnected and would go on refreshing this toolbox.
    disconnectMark();
    _mark = mark;
    if (_mark) {
        connect(_mark, &Mark::signalUpdated, this, &TMarkToolbox::slotMarkUpdated);
        connect(_mark, &Mark::signalUpdatedSeriesIdx, this, &TMarkToolbox::slotMarkUpdatedSeriesIdx);
        connect(_mark, &Mark::signalChangedPos, this, &TMarkToolbox::slotMarkChangedPos);
    }
    updateFromMark();
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::updateUnitLabel()
{
    if (_chart_view)
        _w.lbl_units->setText(Family::unitText(*_chart_view));
}

// The one place where the whole state of the mark is read into the widgets; most slots end here.
// Without a mark only the unit is refreshed, as it depends on the view alone.
template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::updateFromMark()
{
    updateUnitLabel();
    if (!_mark)
        return;
    const State* state = Family::state(*_mark);
    {
        // Without the blocker the change of entry would run slotMarkTypeChanged and set the type
        // on the mark that is just being read. The entry is found by its text, so the list has to
        // carry the same wording that markTypeText gives at this moment.
        const QSignalBlocker blocker(_w.comb_mark_type);
        _w.comb_mark_type->setCurrentText(Family::markTypeText(state->getType()));
    }
    updateSeriesSelection();
    updateSelectButtonColor(state->isSelected());
    _w.btn_select->setText(_mark->getLabelText());
    // Set before the range and value updates below, since both read it. For a delta mark the mode
    // is 1: the validator takes -9999 to 9999 and the edit shows the offset from the reference.
    // For other marks it is 0, with the visible X range and the mark's own value.
    _position_mode = _mark->getModType() == State::MOD_DELTA ? 1 : 0;
    _w.edit_position->setForceSign(_position_mode == 1);
    updatePositionRange();
    updatePositionValue();
    updatePositionEditEnabled();
    const bool custom = Family::customColorsUsed(*state);
    ZCore::UtilityModules::UI::setButtonColor(
        _w.btn_default_color, custom ? state->getCustomDefaultOutlineColor() : state->getDefaultOutlineColor());
    ZCore::UtilityModules::UI::setButtonColor(
        _w.btn_selected_color, custom ? state->getCustomSelectedOutlineColor() : state->getSelectedOutlineColor());
    if constexpr (Family::CHAINED_MARKS) {
        // Blocked for the same reason as the type list: setChecked would otherwise send the value
        // back to the store through slotUiChangedModChained.
        const QSignalBlocker blocker(_w.chk_chained);
        _w.chk_chained->setChecked(state->isChained());
    }
    updateModCheckBoxes();
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::updateSeriesSelection()
{
    if (!_mark)
        return;
    // The mark's series index is the combo index itself, with no offset. The blocker keeps this
    // selection from being written back as if the user had made it.
    const QSignalBlocker blocker(_w.comb_select_series);
    _w.comb_select_series->setCurrentIndex(_mark->getSeriesIndex());
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::updatePositionRange()
{
    if (_position_mode == 1) {
        // An offset is not a place on the axis, so the visible range does not limit it; a fixed
        // span on both sides of zero is used, which also admits negative offsets.
        _w.validator->setRange(-9999.0, 9999.0);
    } else if (_chart_view) {
        double min = 0.0;
        double max = 0.0;
        Family::xRange(*_chart_view, min, max);
        _w.validator->setRange(min, max);
    }
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::updatePositionValue()
{
    // Only the displayed number changes here; the mark is not moved. In delta mode it is the
    // distance to the reference mark, otherwise the value the strategy holds.
    const auto* move = _mark ? Family::move(*_mark) : nullptr;
    if (!move)
        return;
    _w.edit_position->setValue(_position_mode == 1 ? move->getReferenceOffset() : move->getValue(), 2);
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::updatePositionEditEnabled()
{
    if (!_mark)
        return;
    // Types listed as auto-positioned find their own place, so typing a position is turned off for
    // them. It has to be checked again whenever the type changes.
    _w.edit_position->setEnabled(!Family::autoPositionedTypes().contains(_mark->getType()));
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::updateModCheckBoxes()
{
    if (!_mark)
        return;
    _w.showModifier(_mark->getModType(), Family::state(*_mark)->getReferenceMark() != nullptr);
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::updateSelectButtonColor(bool selected)
{
    if (!_w.btn_select)
        return;
    // The neutral colour stays when there is no mark. With one, the selected or the default
    // outline colour is taken, in its custom form when that is in use and valid.
    QColor color = _neutral_button_color;
    if (const State* state = _mark ? Family::state(*_mark) : nullptr) {
        const bool custom = Family::customColorsUsed(*state);
        color = selected ? customOr(custom, state->getCustomSelectedOutlineColor(), state->getSelectedOutlineColor())
                         : customOr(custom, state->getCustomDefaultOutlineColor(), state->getDefaultOutlineColor());
    }
    ZCore::UtilityModules::UI::setButtonColor(_w.btn_select, color);
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotRetranslate()
{
    _w.retranslate();
    updateUnitLabel();
    // Each entry carries its MarkType as item data, so the text can be made anew without
    // rebuilding the list or moving the current entry. Later lookups by text in updateFromMark
    // depend on this being done after a language change.
    for (int i = 0; i < _w.comb_mark_type->count(); ++i)
        _w.comb_mark_type->setItemText(i, Family::markTypeText(MarkType(_w.comb_mark_type->itemData(i).toInt())));
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotLoadedTrace(int new_trace_data_index)
{
    typename Family::TracesStore* traces_store = _traces ? _traces->getTracesStore() : nullptr;
    if (!Z_ASSERT_PTR(traces_store))
        return;
    // The index serves only to find the trace; the entry goes to the end of the list whatever the
    // index. The mapping of trace n to entry n + 1 thus relies on traces being announced in stored
    // order.
    const auto* trace = traces_store->getTrace(new_trace_data_index);
    if (!trace)
        return;
    _w.comb_select_series->addItem(trace->getName());
}

// One holder at a time: a new one replaces the entry of the old.
template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotLoadedTraceHolder(int)
{
    if constexpr (Family::TRACE_HOLDER) {
        typename Family::TracesStore* traces_store = _traces ? _traces->getTracesStore() : nullptr;
        if (!Z_ASSERT_PTR(traces_store))
            return;
        removeHolderEntries();
        _w.comb_select_series->addItem(Family::HOLDER_SERIES_NAME);
    }
}

// The signal comes more than once per removal, with positions in the
// sender's own lists: only the entry's name tells which one goes.
template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotRemovingTraceHolder(int)
{
    const QSignalBlocker blocker(_w.comb_select_series);
    removeHolderEntries();
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::removeHolderEntries()
{
    if constexpr (Family::TRACE_HOLDER) {
        // Runs from the end, so removing an entry does not shift those still to be checked. With
        // four entries and the holder at 3, entry 3 goes and the loop continues at 2 with its
        // index still right.
        for (int i = _w.comb_select_series->count() - 1; i >= 0; --i) {
            if (_w.comb_select_series->itemText(i) == Family::HOLDER_SERIES_NAME)
                _w.comb_select_series->removeItem(i);
        }
    }
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotRemovingTrace(int removing_trace_data_index)
{
    const QSignalBlocker blocker(_w.comb_select_series);
    // Entry 0 belongs to no stored trace, hence the offset: removing trace 2 takes out entry 3.
    // The blocker matters because a removal can shift the current index, which would otherwise be
    // written to the mark as a new series.
    _w.comb_select_series->removeItem(removing_trace_data_index + 1);
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotClearedTraces()
{
    const QSignalBlocker blocker(_w.comb_select_series);
    // Entry 0 is kept, as it stands for no stored trace. With three traces loaded the list has
    // four entries, and the loop removes 3, 2 and 1.
    while (_w.comb_select_series->count() > 1)
        _w.comb_select_series->removeItem(_w.comb_select_series->count() - 1);
    _w.comb_select_series->setCurrentIndex(0);
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotRangeUpdated()
{
    updatePositionRange();
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotChangedChartType()
{
    if (_chart_view) {
        const QVector<MarkType> types = Family::markTypes(*_chart_view);
        // A view that reports no types leaves the old list standing, so the combo is not emptied.
        if (!types.isEmpty()) {
            {
                const QSignalBlocker blocker(_w.comb_mark_type);
                _w.comb_mark_type->clear();
                for (MarkType type : types)
                    _w.comb_mark_type->addItem(Family::markTypeText(type), int(type));
            }
            _w.comb_mark_type->setCurrentIndex(0);
        }
    }
    updatePositionRange();
    // Refilling the list has lost the mark's entry; this selects it again and also renews the
    // range and the position.
    updateFromMark();
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotChartConfigChangesApplied()
{
    updatePositionRange();
    updatePositionValue();
    updatePositionEditEnabled();
    updateUnitLabel();
}

// Runs for a selection anywhere in the store, so a toolbox whose mark was not chosen goes back to
// its default outline colour.
template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotSelectedMark(Mark* new_selected_mark)
{
    if (!_mark)
        return;
    updateSelectButtonColor(isThisMark(new_selected_mark));
}

// The store deletes the mark right after this signal; the guarded pointer
// then reads null, so what the store emits next never reaches it.
template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotRemovingMark(int removing_mark_index)
{
    if (!_mark)
        return;
    // Must be compared while the mark still exists. Removing another mark does not hide this
    // toolbox, but its contents are read again.
    if (removing_mark_index == _mark->getIndex())
        setVisible(false);
    updateFromMark();
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotMarkUpdated(Mark*)
{
    updateFromMark();
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotMarkUpdatedSeriesIdx(Mark*)
{
    updateSeriesSelection();
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotMarkChangedPos()
{
    updatePositionValue();
}

// The edit may hold any separator the validator takes, or nothing at all
// after a focus change; only a number moves the mark.
template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotEnteredNewMarkPos()
{
    auto* move = _mark ? Family::move(*_mark) : nullptr;
    if (!move)
        return;
    bool ok = false;
    const double value = _w.validator->normalized(_w.edit_position->text(), QStringLiteral(".")).toDouble(&ok);
    if (!ok)
        return;
    // The same number means different things: in mode 1 an entered -2.5 is kept as an offset from
    // the reference, in mode 0 it is the position to move to.
    if (_position_mode == 1)
        move->followReference(value);
    else
        move->moveToValue(value);
    // Comes after the move, so whoever is notified finds the new position and not the old one.
    _mark->notifyChangedPos();
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotMarkTypeChanged(int new_comb_index)
{
    // Qt reports index -1 when a combo has no current entry; that is not a type to set.
    if (!_mark || !_marks_store || new_comb_index < 0)
        return;
    // The type comes from the item data and not from the index, because the list differs between
    // views and the same index can mean another type.
    _mark->setType(MarkType(_w.comb_mark_type->itemData(new_comb_index).toInt()));
    updatePositionEditEnabled();
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotMarkRemovePressed()
{
    // Nothing of the toolbox changes here: it hides in slotRemovingMark, when the store announces
    // the removal.
    if (_marks_store)
        _marks_store->removeMark(_mark, true);
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotUiChangedSelectMarkSeries(int new_index)
{
    // A negative index has to be stopped before the cast below, where -1 would turn into series
    // 65535.
    if (!_mark || new_index < 0)
        return;
    // The view may tell the series by its name: it learns it first.
    if (_chart_view)
        Family::nameSeries(*_chart_view, _w.comb_select_series->itemText(new_index));
    _mark->setSeriesIndex(quint16(new_index), true);
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotConfigurePressed()
{
    _w.togglePanel(isVisible());
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotSelectMarkPressed()
{
    if (!_marks_store || !_chart_view)
        return;
    // Moves the keyboard focus from the pressed button to the chart.
    _chart_view->setFocus();
    _marks_store->selectMark(_mark);
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotUiChangedModRef()
{
    if (!_mark || !_marks_store)
        return;
    Family::setReference(*_marks_store, _mark, _w.chk_reference->isChecked());
    // Reads the result back from the mark, so the boxes show what the store made of the request,
    // and the position edit follows a change of modifier.
    updateFromMark();
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotNewRefMark(Mark* new_ref_mark)
{
    if (!_mark)
        return;
    const bool is_this = isThisMark(new_ref_mark);
    // There is one reference at a time. Its own toolbox keeps the reference box, to switch it off
    // again, and loses the delta box, since a reference cannot be its own offset. In the other
    // toolboxes it is the reverse.
    _w.chk_reference->setEnabled(is_this);
    _w.chk_delta->setEnabled(!is_this);
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotRemovedRefMark()
{
    if (!_mark)
        return;
    _w.chk_delta->setEnabled(true);
    // With no reference left, a mark without a modifier may become one. A mark whose modifier is
    // still delta keeps the box disabled until delta is switched off.
    _w.chk_reference->setEnabled(_mark->getModType() == MarkToolboxWidgets::MOD_NONE);
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotUiChangedModDelta()
{
    if (!_mark || !_marks_store)
        return;
    const bool on = _w.chk_delta->isChecked();
    // The reference box opens only when delta is being switched off and the mark knows no
    // reference mark; in the other cases it is disabled before the store is asked.
    _w.chk_reference->setEnabled(!on && Family::state(*_mark)->getReferenceMark() == nullptr);
    _marks_store->setDeltaMode(_mark, on);
    updateFromMark();
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotUiChangedModChained()
{
    if constexpr (Family::CHAINED_MARKS) {
        if (_mark && _marks_store)
            _marks_store->setMarkChained(_mark, _w.chk_chained->isChecked());
    }
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotMarksUpdatedPos()
{
    updateFromMark();
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotPickDefaultColor()
{
    if (!_mark)
        return;
    const State* state = Family::state(*_mark);
    // The dialog opens on the colour currently in use: the custom one when custom colours are
    // switched on, otherwise the standard one.
    const QColor initial =
        Family::customColorsUsed(*state) ? state->getCustomDefaultOutlineColor() : state->getDefaultOutlineColor();
    const QColor chosen = QColorDialog::getColor(initial, this, qtTrId("ql_marktoolbox_pick_color_default"));
    // The dialog runs its own loop: the mark may be gone when it closes.
    if (!chosen.isValid() || !_mark)
        return;
    // The state is fetched again and not reused from before the dialog, because the mark may have
    // changed while the dialog's loop was running. A cancelled dialog gives an invalid colour and
    // has already returned above.
    State* target = Family::state(*_mark);
    Family::setCustomColorsUsed(*target, true);
    target->setCustomDefaultOutlineColor(chosen);
    ZCore::UtilityModules::UI::setButtonColor(_w.btn_default_color, chosen);
    // The custom flag covers both colours together, so the other one needs a valid value too. If
    // only the default colour has been picked, the standard selected colour is copied as the
    // custom one, and the mark looks the same as before when selected.
    if (!target->getCustomSelectedOutlineColor().isValid()) {
        target->setCustomSelectedOutlineColor(target->getSelectedOutlineColor());
        ZCore::UtilityModules::UI::setButtonColor(_w.btn_selected_color, target->getCustomSelectedOutlineColor());
    }
    // Applied last, once the flag and both colours are in the state, so the mark is not drawn from
    // a half-made pair.
    Family::applyOutlineColor(*_mark);
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotPickSelectedColor()
{
    if (!_mark)
        return;
    const State* state = Family::state(*_mark);
    const QColor initial =
        Family::customColorsUsed(*state) ? state->getCustomSelectedOutlineColor() : state->getSelectedOutlineColor();
    const QColor chosen = QColorDialog::getColor(initial, this, qtTrId("ql_marktoolbox_pick_color_selected"));
    if (!chosen.isValid() || !_mark)
        return;
    // Mirrors slotPickDefaultColor with the roles exchanged: here the standard default colour
    // fills a custom default that is not yet valid. A change to one of the two slots usually
    // belongs in the other as well.
    State* target = Family::state(*_mark);
    Family::setCustomColorsUsed(*target, true);
    target->setCustomSelectedOutlineColor(chosen);
    ZCore::UtilityModules::UI::setButtonColor(_w.btn_selected_color, chosen);
    if (!target->getCustomDefaultOutlineColor().isValid()) {
        target->setCustomDefaultOutlineColor(target->getDefaultOutlineColor());
        ZCore::UtilityModules::UI::setButtonColor(_w.btn_default_color, target->getCustomDefaultOutlineColor());
    }
    Family::applyOutlineColor(*_mark);
}

template <typename Toolbox, typename Family>
void TMarkToolbox<Toolbox, Family>::slotResetCustomColors()
{
    if (!_mark)
        return;
    State* state = Family::state(*_mark);
    // This slot switches the flag off for both colours at once and does not set the custom colours
    // themselves. The buttons are then painted with the standard colours directly, without waiting
    // for a signal from the mark.
    Family::setCustomColorsUsed(*state, false);
    ZCore::UtilityModules::UI::setButtonColor(_w.btn_default_color, state->getDefaultOutlineColor());
    ZCore::UtilityModules::UI::setButtonColor(_w.btn_selected_color, state->getSelectedOutlineColor());
    Family::applyOutlineColor(*_mark);
}

} // namespace Components
} // namespace Ui
