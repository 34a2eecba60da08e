/*
 * Keeps a page's mark toolboxes and controls in step with a store that derived classes reach
 * through pure virtual methods. User input goes down to the store through slotUICreateMark,
 * slotChangedShowMarks and slotClearMarks; store events come back through the created, removing
 * and cleared slots, which move toolboxes between the pool and the grid layout. _used_toolboxes
 * lists the toolboxes on show and must change together with the layout and the pool. Form objects
 * are fetched through pageWidgets() when needed and checked first, since the page may have no
 * form.
 */
#include "APgMarkers.h"

#include "core/common/modules/Dialogs.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/ZDoubleValidator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QLocale>
#include <QSignalBlocker>

namespace Controller {
namespace Abstract {

APgMarkers::APgMarkers(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgController(main_window, target_page, page_header_tr_id)
{
}

// The toolboxes and the validator live from loadResources to unloadResources.
APgMarkers::~APgMarkers() = default;

// className() comes through the virtual metaObject(), so the log names the concrete page class
// with its namespaces, not this base.
QString APgMarkers::stepName(const char* step) const
{
    return QStringLiteral(">> %1::%2..").arg(QLatin1String(metaObject()->className()), QLatin1String(step));
}

void APgMarkers::initPage()
{
    qDebug().noquote() << tag() << stepName("initPage");
    APgController::initPage();
    const PageWidgets widgets = pageWidgets();
    if (!widgets.add_value)
        return;
    widgets.add_value->init();
    // Leaving the edit adds no mark: only Return and the button do.
    widgets.add_value->setSubmitOnFocusOut(false);
}

void APgMarkers::loadResources()
{
    const PageWidgets widgets = pageWidgets();
    if (widgets.add_value) {
        // The range stays 0 to 0 until updateAddMarkValue sets the view's. The edit is the parent,
        // yet unloadResources deletes the validator itself, so that no load leaves one behind for
        // the next.
        _add_mark_validator = new Ui::Components::ZDoubleValidator(0.0, 0.0, 2, widgets.add_value);
        widgets.add_value->setValidator(_add_mark_validator);
    }
}

void APgMarkers::unloadResources()
{
    const PageWidgets widgets = pageWidgets();
    if (widgets.add_value)
        widgets.add_value->setValidator(nullptr);
    delete _add_mark_validator;
    _add_mark_validator = nullptr;
    if (widgets.list) {
        // Toolboxes leave the layout and the list before the pool is reset, so that neither keeps
        // pointers to toolboxes of a pool that is gone.
        for (QWidget* toolbox : qAsConst(_used_toolboxes))
            widgets.list->removeWidget(toolbox);
    }
    _used_toolboxes.clear();
    _toolbox_pool.reset();
    removeTraceSeriesItems();
}

bool APgMarkers::loadUIConnections()
{
    qDebug().noquote() << tag() << stepName("loadUIConnections");
    const PageWidgets widgets = pageWidgets();
    if (widgets.add_value) {
        // A set add_value stands for the whole form: the other widgets are then used without a
        // check. The button and Return share one slot, so both pass the same number check.
        connect(widgets.add, &QPushButton::released, this, &APgMarkers::slotUICreateMark);
        connect(widgets.add_value, &QLineEdit::returnPressed, this, &APgMarkers::slotUICreateMark);
        connect(widgets.series, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &APgMarkers::slotUiChangedAddMarkSeries);
        connect(widgets.show_marks, &QCheckBox::stateChanged, this, &APgMarkers::slotChangedShowMarks);
        connect(widgets.remove_marks, &QPushButton::released, this, &APgMarkers::slotClearMarks);
    }
    return APgController::loadUIConnections();
}

bool APgMarkers::unloadUIConnections()
{
    qDebug().noquote() << tag() << stepName("unloadUIConnections");
    const PageWidgets widgets = pageWidgets();
    // With no signal or slot named, each connection from the widget to this page is cut, including
    // one a derived class made.
    for (QObject* sender : {static_cast<QObject*>(widgets.add), static_cast<QObject*>(widgets.add_value),
                            static_cast<QObject*>(widgets.series), static_cast<QObject*>(widgets.show_marks),
                            static_cast<QObject*>(widgets.remove_marks)}) {
        if (sender)
            disconnect(sender, nullptr, this, nullptr);
    }
    return APgController::unloadUIConnections();
}

void APgMarkers::refreshPage()
{
    updateAddMarkLabels();
    updateMarkControls();
    selectMarkSeriesItem();
}

void APgMarkers::slotRetranslate()
{
    APgController::slotRetranslate();
    updateAddMarkLabels();
}

void APgMarkers::slotClearedTraces()
{
    removeTraceSeriesItems();
}

void APgMarkers::slotRemovingChartTrace(int removing_trace_data_index)
{
    const PageWidgets widgets = pageWidgets();
    if (!widgets.series)
        return;
    {
        // Entry 0 is not a stored trace, so trace 2 sits at entry 3. Removing the current entry
        // moves the selection, which would reach slotUiChangedAddMarkSeries as if the user had
        // chosen; the blocker stops that, and selectMarkSeriesItem then puts the view's own series
        // back.
        const QSignalBlocker blocker(widgets.series);
        widgets.series->removeItem(removing_trace_data_index + 1);
    }
    selectMarkSeriesItem();
}

void APgMarkers::slotChangedChartType()
{
    updateAddMarkValue();
    updateAddMarkLabels();
}

void APgMarkers::slotChartConfigChangesApplied()
{
    updateAddMarkValue();
    updateAddMarkLabels();
}

void APgMarkers::slotRangeUpdated()
{
    updateAddMarkValue();
}

void APgMarkers::slotUICreateMark()
{
    const PageWidgets widgets = pageWidgets();
    if (!Z_ASSERT(hasMarksStore()) || !widgets.add_value)
        return;
    bool is_number = false;
    // The C locale reads "12.5" as 12.5 whatever language is set. Text that is no number, empty
    // text included, ends in the warning and adds no mark.
    const double value = QLocale::c().toDouble(widgets.add_value->text().trimmed(), &is_number);
    if (!is_number) {
        ZCore::UtilityModules::Dialogs::warning(tag() + QStringLiteral(" >> ") + qtTrId("ql_err_enter_bad_freq"));
        return;
    }
    createMark(value);
}

void APgMarkers::slotClearedMarks()
{
    releaseAllMarkToolboxes();
    refreshPage();
}

void APgMarkers::slotCreatedMark(int new_mark_index)
{
    // No mark is counted out here, so the store must already hold the new one; otherwise the add
    // controls would stay enabled at the tenth mark.
    updateMarkControls();
    addMarkToolbox(new_mark_index);
}

void APgMarkers::slotRemovingMark(int removing_mark_index)
{
    // The store still holds the leaving mark: count it out, so that the
    // controls show the store as it is once the mark is gone.
    updateMarkControls(1);
    for (QWidget* toolbox : qAsConst(_used_toolboxes)) {
        if (toolboxMarkIndex(toolbox) != removing_mark_index)
            continue;
        const PageWidgets widgets = pageWidgets();
        if (widgets.list)
            widgets.list->removeWidget(toolbox);
        // This changes the list being walked, so the return below must end the loop.
        _used_toolboxes.removeOne(toolbox);
        if (_toolbox_pool)
            _toolbox_pool->release(toolbox);
        return;
    }
}

void APgMarkers::slotChangedShowMarks(int new_state)
{
    if (Z_ASSERT(hasMarksStore()))
        setMarksVisible(new_state == Qt::Checked);
}

void APgMarkers::slotClearMarks()
{
    if (!Z_ASSERT(hasMarksStore()))
        return;
    clearMarks();
    // The list is emptied here directly, whether or not the store's clearing also reaches
    // slotClearedMarks.
    releaseAllMarkToolboxes();
    refreshPage();
}

void APgMarkers::slotChangedUseCWMode(bool cw_mode_enabled)
{
    if (_menu_button)
        _menu_button->setEnabled(!cw_mode_enabled);
}

void APgMarkers::updateMarkControls(int leaving)
{
    const PageWidgets widgets = pageWidgets();
    if (!hasMarksStore() || !widgets.add_value)
        return;
    // Signals stay on: if the box changes, slotChangedShowMarks runs and hands the store the value
    // just read from it.
    widgets.show_marks->setChecked(marksVisible());
    // With 10 marks and one leaving, 9 remain and adding is possible again. With a single mark
    // leaving, 0 remain and remove_marks is disabled.
    const int remaining = marksCount() - leaving;
    widgets.remove_marks->setEnabled(remaining > 0);
    const bool full = remaining >= MARK_TOOLBOXES;
    widgets.add_value->setEnabled(!full);
    widgets.add->setEnabled(!full);
}

void APgMarkers::selectMarkSeriesItem()
{
    const PageWidgets widgets = pageWidgets();
    const int index = markSeriesIndex();
    if (index < 0 || !widgets.series)
        return;
    const QSignalBlocker blocker(widgets.series);
    widgets.series->setCurrentIndex(index);
}

void APgMarkers::updateAddMarkValue()
{
    const PageWidgets widgets = pageWidgets();
    double start = 0.0;
    double stop = 0.0;
    if (!addMarkRange(start, stop) || !widgets.add_value)
        return;
    // The validator gets the new range before the text changes. Whatever was typed gives way to
    // the range's start, in two decimals like the validator's: 1.5 shows as "1.50".
    if (_add_mark_validator)
        _add_mark_validator->setRange(start, stop);
    widgets.add_value->setText(QString::number(start, 'f', 2));
}

void APgMarkers::addTraceSeriesItem(const QString& name)
{
    const PageWidgets widgets = pageWidgets();
    if (widgets.series)
        widgets.series->addItem(QIcon(), name);
}

void APgMarkers::removeTraceSeriesItems()
{
    QComboBox* combo = pageWidgets().series;
    if (!combo || combo->count() <= 1)
        return;
    const QSignalBlocker blocker(combo);
    // Entries move up after each removal, so index 1 is the next trace until only entry 0 is left.
    while (combo->count() > 1)
        combo->removeItem(1);
    combo->setCurrentIndex(0);
}

void APgMarkers::showStoreToolboxes()
{
    // Starting from an empty list keeps a repeated call from showing a mark twice.
    releaseAllMarkToolboxes();
    if (!hasMarksStore())
        return;
    for (int i = 0; i < marksCount(); ++i)
        addMarkToolbox(i);
}

void APgMarkers::addMarkToolbox(int mark_index)
{
    const PageWidgets widgets = pageWidgets();
    if (!_toolbox_pool || !widgets.list || !hasMarksStore())
        return;
    // A null toolbox leaves the mark in the store without a row.
    QWidget* toolbox = _toolbox_pool->acquire();
    if (!toolbox)
        return;
    _used_toolboxes << toolbox;
    widgets.list->addWidget(toolbox);
    // Binding comes before show(), so the toolbox has its mark when it appears.
    bindToolbox(toolbox, mark_index);
    toolbox->show();
}

void APgMarkers::releaseAllMarkToolboxes()
{
    // Without a pool, as after unloadResources, there is nothing to give back.
    if (!_toolbox_pool)
        return;
    const PageWidgets widgets = pageWidgets();
    if (widgets.list) {
        for (QWidget* toolbox : qAsConst(_used_toolboxes))
            widgets.list->removeWidget(toolbox);
    }
    _used_toolboxes.clear();
    _toolbox_pool->releaseAll();
}

} // namespace Abstract
} // namespace Controller
