/*
 * Two flows run through this code between the page and the selected chart view. User changes
 * arrive in the slotUI... and slotUi... methods, which pass them on to the view or the main
 * window; view signals arrive in the other slots, which redraw the controls. Both meet in
 * _selected_chartview, which slotSelectedNewChartView replaces and showSelectedView reads back in
 * full. Controls are filled under a QSignalBlocker so that a redraw is not taken for a user
 * change. Pages and rows exist only between loadResources and unloadResources, so the row code
 * checks for a pool first.
 */
#include "APgVnaCharts.h"

#include "charts/abstract/AChartView.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/UI.h"
#include "core/services/abstract/ARangeSliced.h"
#include "ui/configurator/UIConfigurator.h"
#include "ui/configurator/UIPreset.h"
#include "ui/controllers/abstract/AChartsSettingsPage.h"
#include "ui/forms/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalBlocker>

namespace Controller {
namespace Abstract {

using Ui::Abstract::AChartsSettingsPage;

APgVnaCharts::APgVnaCharts(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id,
                           ZData::EDeviceClasses device_class, uint dtf_chart_type)
    : APgController(main_window, target_page, page_header_tr_id)
    , _device_class(device_class)
    , _dtf_chart_type(dtf_chart_type)
{
}

// The pages and rows live in the main window's form from loadResources to
// unloadResources; unloadResources deletes them.
APgVnaCharts::~APgVnaCharts() = default;

// metaObject() is virtual, so a call made in this base class still logs the name of the family's
// class, as long as that class declares Q_OBJECT.
QString APgVnaCharts::stepName(const char* step) const
{
    return QStringLiteral(">> %1::%2..").arg(QLatin1String(metaObject()->className()), QLatin1String(step));
}

void APgVnaCharts::slotUICInitialized()
{
    QComboBox* combo = pageWidgets().arrangement;
    if (!combo)
        return;
    UI::UIPreset* preset = UI::UIConfigurator::instance()->preset(_device_class);
    if (!Z_ASSERT_PTR(preset))
        return;
    // Adding the first item to an empty combo makes it current and would signal index 0;
    // unblocked, that would apply the first arrangement merely because the list was filled.
    const QSignalBlocker blocker(combo);
    const QVector<UI::UIConfig::ChartArrangement>& arrangements = preset->arrangements();
    for (int i = 0; i < arrangements.size(); ++i)
        combo->addItem(QIcon(arrangements.at(i).icon), QString(), i);
    // No arrangement is shown as chosen until slotChangedArrangementConfig reports the one in use.
    combo->setCurrentIndex(-1);
}

void APgVnaCharts::loadResources()
{
    // The family's hook fills _chart_pages through addChartPage, so it has to run before the loop
    // that places the pages. They all share cell (0, 0), and showChartSettingsPage keeps one of
    // them visible at a time.
    createChartPages();
    if (QGridLayout* grid = pageWidgets().settings_pages) {
        for (AChartsSettingsPage* page : qAsConst(_chart_pages))
            grid->addWidget(page, 0, 0, 1, 1);
    }
    createTraceRows();
}

void APgVnaCharts::unloadResources()
{
    QGridLayout* grid = pageWidgets().settings_pages;
    for (AChartsSettingsPage* page : qAsConst(_chart_pages)) {
        if (grid)
            grid->removeWidget(page);
        // The hash is cleared right after the loop, so settingsPage() gives null from then on
        // instead of a deleted page.
        delete page;
    }
    _chart_pages.clear();
    _trace_rows.reset();
}

// Add each chart type once: inserting a type again replaces the page in the hash, and
// unloadResources deletes only the pages the hash holds.
void APgVnaCharts::addChartPage(uint chart_type, AChartsSettingsPage* page, bool told)
{
    page->create();
    if (told)
        page->setChartType(static_cast<int>(chart_type));
    _chart_pages.insert(chart_type, page);
}

bool APgVnaCharts::loadConnections()
{
    if (_parent) {
        connect(_parent, &MainWindow::signalSelectedNewChartView, this, &APgVnaCharts::slotSelectedNewChartView);
        connect(_parent, &MainWindow::signalChangedArrangementConfig, this,
                &APgVnaCharts::slotChangedArrangementConfig);
    }
    // The range slicer goes with the services' unload; the next load
    // connects to the new one.
    if (ZData::Abstract::ARangeSliced* range = scanRange())
        connect(range, &ZData::Abstract::ARangeSliced::signalUpdated, this, &APgVnaCharts::slotRangeUpdated);
    return APgController::loadConnections();
}

bool APgVnaCharts::unloadConnections()
{
    if (_parent)
        disconnect(_parent, nullptr, this, nullptr);
    if (_selected_chartview)
        disconnectChartView();
    return APgController::unloadConnections();
}

bool APgVnaCharts::loadUIConnections()
{
    const PageWidgets widgets = pageWidgets();
    // The arrangement combo stands for the whole form: pageWidgets() is empty while there is none,
    // so the other widgets are used here without their own checks.
    if (widgets.arrangement) {
        // currentIndexChanged has an int and a QString overload in Qt 5, so the int one must be
        // picked explicitly.
        const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
        connect(widgets.arrangement, changed, this, &APgVnaCharts::slotUIChartArrangeChanged);
        connect(widgets.chart_type, changed, this, &APgVnaCharts::slotUIChartTypeChanged);
        connect(widgets.x_alt_ticks, &QCheckBox::stateChanged, this, &APgVnaCharts::slotUIXAxisUseAltTicksChanged);
        connect(widgets.y_alt_ticks, &QCheckBox::stateChanged, this, &APgVnaCharts::slotUIYAxisUseAltTicksChanged);
        connect(widgets.show_traces, &QPushButton::released, this, &APgVnaCharts::slotUiShowTraces);
        connect(widgets.hide_traces, &QPushButton::released, this, &APgVnaCharts::slotUiHideTraces);
    }
    return APgController::loadUIConnections();
}

bool APgVnaCharts::unloadUIConnections()
{
    const PageWidgets widgets = pageWidgets();
    // The casts give the braced list one element type. Each disconnect drops everything the widget
    // has connected to this page, so a connection added in loadUIConnections on one of these
    // widgets needs no change here.
    for (QObject* sender : {static_cast<QObject*>(widgets.arrangement), static_cast<QObject*>(widgets.chart_type),
                            static_cast<QObject*>(widgets.x_alt_ticks), static_cast<QObject*>(widgets.y_alt_ticks),
                            static_cast<QObject*>(widgets.show_traces),
                            static_cast<QObject*>(widgets.hide_traces)}) {
        if (sender)
            disconnect(sender, nullptr, this, nullptr);
    }
    return APgController::unloadUIConnections();
}

void APgVnaCharts::slotRetranslate()
{
    APgController::slotRetranslate();
    retranslateChartTypeItems();
}

void APgVnaCharts::slotUIChartArrangeChanged(int target_idx)
{
    if (_parent)
        _parent->applyChartArrangement(target_idx);
}

void APgVnaCharts::slotChangedArrangementConfig(uint new_config_idx)
{
    QComboBox* combo = pageWidgets().arrangement;
    if (!combo)
        return;
    // The arrangement is already applied when this arrives; without the blocker the combo would
    // send it back through slotUIChartArrangeChanged.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(static_cast<int>(new_config_idx));
}

void APgVnaCharts::slotUIChartTypeChanged(int)
{
    QComboBox* combo = pageWidgets().chart_type;
    if (!Z_ASSERT_PTR(_selected_chartview) || !combo)
        return;
    // The type is read from the item's data, not its row, because rows follow the order of
    // chartTypes(). With no current item the data is invalid and the view keeps its type.
    const QVariant data = combo->currentData();
    if (data.isValid())
        setChartType(data.toUInt());
}

void APgVnaCharts::slotChangedChartType()
{
    if (!_selected_chartview)
        return;
    selectChartTypeItem();
    showChartSettingsPage(chartType());
    updateTicksVisibility();
}

void APgVnaCharts::slotUIXAxisUseAltTicksChanged(int new_state)
{
    if (Z_ASSERT_PTR(_selected_chartview))
        setAltTicksUsed(Qt::Horizontal, new_state == Qt::Checked);
}

void APgVnaCharts::slotUIYAxisUseAltTicksChanged(int new_state)
{
    if (Z_ASSERT_PTR(_selected_chartview))
        setAltTicksUsed(Qt::Vertical, new_state == Qt::Checked);
}

void APgVnaCharts::slotSelectedNewChartView()
{
    // disconnectChartView takes no argument, so it is called while _selected_chartview still
    // points to the old view.
    if (_selected_chartview)
        disconnectChartView();
    // A view of another family comes back as null; the page then has no selected view, and the
    // slots that need one do nothing until the next selection.
    ZChart::Abstract::AChartView* chart_view = _parent ? familyView(_parent->selectedChartView()) : nullptr;
    Z_ASSERT_PTR(chart_view);
    _selected_chartview = chart_view;
    if (!_selected_chartview || !pageWidgets().chart_type)
        return;
    connectChartView();
    showSelectedView();
}

void APgVnaCharts::showSelectedView()
{
    const PageWidgets widgets = pageWidgets();
    if (!_selected_chartview || !widgets.chart_type)
        return;
    // The order matters: the rebuilt type items have no text and no selection, so they are named
    // next and selected after that. The settings page then follows the view's type.
    showViewControls();
    rebuildChartTypeItems();
    retranslateChartTypeItems();
    selectChartTypeItem();
    showChartSettingsPage(chartType());
    rebuildTraceRows();
    {
        // Unblocked, setChecked would run the tick slots and write the value just read back into
        // the view.
        const QSignalBlocker x_blocker(widgets.x_alt_ticks);
        const QSignalBlocker y_blocker(widgets.y_alt_ticks);
        widgets.x_alt_ticks->setChecked(isAltTicksUsed(Qt::Horizontal));
        widgets.y_alt_ticks->setChecked(isAltTicksUsed(Qt::Vertical));
    }
    updateTicksVisibility();
}

void APgVnaCharts::slotLoadedTrace(int new_trace_data_index)
{
    addTraceRow(new_trace_data_index);
}

void APgVnaCharts::slotRemovingTrace(int removing_trace_data_index)
{
    // Traces with nothing to draw on this view have no row, but the rows
    // after them still move down with their traces.
    if (_trace_rows)
        _trace_rows->removeTrace(removing_trace_data_index);
}

void APgVnaCharts::slotClearingTraces()
{
    if (_trace_rows)
        _trace_rows->releaseAll();
}

void APgVnaCharts::slotUiShowTraces()
{
    if (Z_ASSERT_PTR(_selected_chartview))
        setTracesVisible(true);
}

void APgVnaCharts::slotUiHideTraces()
{
    if (Z_ASSERT_PTR(_selected_chartview))
        setTracesVisible(false);
}

void APgVnaCharts::slotRangeUpdated()
{
    updateDTFItemEnabled();
}

void APgVnaCharts::slotChangedUseCWMode(bool cw_mode_enabled)
{
    if (_menu_button)
        _menu_button->setEnabled(!cw_mode_enabled);
}

QLayout* APgVnaCharts::tracesListLayout() const
{
    return pageWidgets().traces_list;
}

void APgVnaCharts::addTraceRow(int trace_index)
{
    if (!_trace_rows || !_selected_chartview)
        return;
    // An index outside the store, or a trace with nothing to draw here, ends without taking a row
    // from the pool.
    if (trace_index < 0 || trace_index >= tracesCount() || !isTraceListed(trace_index))
        return;
    Ui::Components::ATracesListEntry* row = _trace_rows->take(trace_index);
    if (!row)
        return;
    // The row is bound before it is shown, so it never appears with the content of an earlier
    // trace.
    bindTraceRow(row, trace_index);
    row->show();
}

void APgVnaCharts::rebuildTraceRows()
{
    if (!_trace_rows)
        return;
    // Rows are handed back before new ones are taken, since the pool holds only TRACE_ROWS of
    // them. With three traces of which trace 1 is not listed, rows are then taken for traces 0 and
    // 2.
    _trace_rows->releaseAll();
    for (int i = 0; i < tracesCount(); ++i)
        addTraceRow(i);
}

void APgVnaCharts::rebuildChartTypeItems()
{
    QComboBox* combo = pageWidgets().chart_type;
    if (!_selected_chartview || !combo)
        return;
    {
        // clear(), the first addItem and the reset to -1 can each signal an index change, which
        // would set a chart type on the view. The blocker ends with this scope.
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (uint type : chartTypes())
            combo->addItem(QIcon(), QString(), type);
        combo->setCurrentIndex(-1);
    }
    // The items are new, so the DTF item's enabled state has to be worked out again after each
    // rebuild.
    updateDTFItemEnabled();
}

void APgVnaCharts::retranslateChartTypeItems()
{
    QComboBox* combo = pageWidgets().chart_type;
    if (!combo)
        return;
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemText(i, chartTypeName(combo->itemData(i).toUInt()));
    combo->adjustSize();
}

void APgVnaCharts::selectChartTypeItem()
{
    QComboBox* combo = pageWidgets().chart_type;
    if (!_selected_chartview || !combo)
        return;
    const QSignalBlocker blocker(combo);
    // findData gives -1 for a type the combo does not list; the selection then stays as it was.
    const int row = combo->findData(chartType());
    if (row >= 0)
        combo->setCurrentIndex(row);
}

void APgVnaCharts::showChartSettingsPage(uint chart_type)
{
    for (AChartsSettingsPage* page : qAsConst(_chart_pages))
        page->hide();
    // value() gives null for a type without a page, which leaves every settings page hidden.
    AChartsSettingsPage* target_page = _chart_pages.value(chart_type);
    if (Z_ASSERT_PTR(target_page))
        target_page->show();
}

void APgVnaCharts::updateDTFItemEnabled()
{
    QComboBox* combo = pageWidgets().chart_type;
    const ZData::Abstract::ARangeSliced* range = scanRange();
    if (!combo || !range)
        return;
    // The row is -1 when the selected view does not offer the DTF type, and nothing is changed.
    // Otherwise a zero span disables the item and any other span enables it; the view's own chart
    // type is not touched here.
    const int row = combo->findData(_dtf_chart_type);
    if (row >= 0)
        ZCore::UtilityModules::UI::setComboItemEnabled(combo, row, !range->isZeroSpan());
}

void APgVnaCharts::updateTicksVisibility()
{
    const PageWidgets widgets = pageWidgets();
    if (!_selected_chartview || !widgets.x_alt_ticks)
        return;
    // Only visibility changes: the check boxes keep their state while a circular chart hides them.
    const bool visible = !isCircularChart();
    widgets.x_alt_ticks->setVisible(visible);
    widgets.y_alt_ticks->setVisible(visible);
}

} // namespace Abstract
} // namespace Controller
