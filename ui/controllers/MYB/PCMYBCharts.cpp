/*
 * Builds one settings page per MYB chart type, files the pages by type in _chart_pages and shows
 * the one that fits the selected view. A page comes up along two paths: the main window reports a
 * newly selected view, or the selected view reports a changed type; both end in
 * showChartSettingsPage(). loadResources() has to run before either, since it fills the hash they
 * look in. The type signal is connected for one view at a time, the one in _selected_chartview.
 */
#include "PCMYBCharts.h"

#include "ui_MainWindow.h"

#include "charts/MYB/ZMYBChartView.h"
#include "core/common/ZAssert.h"
#include "ui/controllers/MYB/pccharts/MYBChartsBasePage.h"
#include "ui/controllers/MYB/pccharts/MYBChartsSwitchPage.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>

namespace Controller {
namespace MYB {

using ZChart::MYB::EMYBChartType;
using ZChart::MYB::ZMYBChartView;
using Ui::MYB::PgCharts_Page::MYBChartsBasePage;
using Ui::MYB::PgCharts_Page::MYBChartsSwitchPage;

namespace {

// A page with a switch button: type is the key it is filed and shown under, target the type its
// button switches the view to. The table pairs the types both ways, so SPECTRUM leads to OSCILL
// and OSCILL back to SPECTRUM.
struct TSwitchPage {
    EMYBChartType type;
    const char* name;
    EMYBChartType target;
};

// In the order the pages are built.
const TSwitchPage kSwitchPages[] = {
    {EMYBChartType::SPECTRUM, "SPECTRUM", EMYBChartType::OSCILL},
    {EMYBChartType::OSCILL, "OSCILL", EMYBChartType::SPECTRUM},
    {EMYBChartType::PRESSURE, "PRESSURE", EMYBChartType::TEMPERATURE},
    {EMYBChartType::TEMPERATURE, "TEMPERATURE", EMYBChartType::PRESSURE},
};

// A page without a button, so it needs no target.
struct TBasePage {
    EMYBChartType type;
    const char* name;
};

const TBasePage kBasePages[] = {
    {EMYBChartType::ALTIMETER, "ALTIMETER"},
    {EMYBChartType::CALIB, "CALIB"},
};

} // namespace

PCMYBCharts::PCMYBCharts(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgController(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCMYBCharts"));
}

PCMYBCharts::~PCMYBCharts()
{
    // Pages still filed when the window goes with its family pages.
    qDeleteAll(_chart_pages);
}

void PCMYBCharts::initDependencies()
{
    qDebug().noquote() << tag() << ">> Controller::MYB::PCMYBCharts::initDependencies..";
}

void PCMYBCharts::initPage()
{
    qDebug().noquote() << tag() << ">> Controller::MYB::PCMYBCharts::initPage..";
    APgController::initPage();
}

void PCMYBCharts::slotRetranslate()
{
    APgController::slotRetranslate();
}

void PCMYBCharts::slotUICInitialized() {}

void PCMYBCharts::loadResources()
{
    qDebug().noquote() << tag() << ">> Controller::MYB::PCMYBCharts::loadResources..";
    // The page gets the target as its chart type but is filed under the type it is shown for: the
    // page under PRESSURE carries TEMPERATURE. Mixing up the two would give a button that switches
    // to the type already shown.
    for (const TSwitchPage& made : kSwitchPages) {
        auto* page = new MYBChartsSwitchPage(_parent, QLatin1String(made.name));
        page->build();
        page->setChartType(int(made.target));
        _chart_pages.insert(made.type, page);
    }
    for (const TBasePage& made : kBasePages) {
        auto* page = new MYBChartsBasePage(_parent, QLatin1String(made.name));
        page->build();
        _chart_pages.insert(made.type, page);
    }
    if (!_ui)
        return;
    // All pages share cell 0, 0 and would lie on top of each other; showChartSettingsPage() leaves
    // at most one of them visible.
    for (MYBChartsBasePage* page : qAsConst(_chart_pages))
        _ui->gl_myb_plot_options->addWidget(page, 0, 0, 1, 1);
}

void PCMYBCharts::unloadResources()
{
    qDebug().noquote() << tag() << ">> Controller::MYB::PCMYBCharts::unloadResources..";
    for (MYBChartsBasePage* page : qAsConst(_chart_pages)) {
        if (_ui)
            _ui->gl_myb_plot_options->removeWidget(page);
        delete page;
    }
    // Emptied so that the destructor does not delete the same pages again and chartPage() returns
    // null instead of a dangling pointer.
    _chart_pages.clear();
}

bool PCMYBCharts::loadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::MYB::PCMYBCharts::loadConnections..";
    // Only the main window's signals are connected here; the view's type signal follows in
    // slotSelectedNewChartView(), once a view is known.
    if (_parent) {
        connect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCMYBCharts::slotSelectedNewChartView);
        connect(_parent, &MainWindow::signalChangedArrangementConfig, this,
                &PCMYBCharts::slotChangedArrangementConfig);
    }
    return APgController::loadConnections();
}

bool PCMYBCharts::unloadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::MYB::PCMYBCharts::unloadConnections..";
    if (_parent) {
        disconnect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCMYBCharts::slotSelectedNewChartView);
        disconnect(_parent, &MainWindow::signalChangedArrangementConfig, this,
                   &PCMYBCharts::slotChangedArrangementConfig);
    }
    // The pointer itself stays set, so selectedChartView() still answers after this.
    if (_selected_chartview)
        disconnect(_selected_chartview, &ZMYBChartView::signalChangedChartType, this,
                   &PCMYBCharts::slotChangedChartType);
    return APgController::unloadConnections();
}

bool PCMYBCharts::loadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::MYB::PCMYBCharts::loadUIConnections..";
    return APgController::loadUIConnections();
}

bool PCMYBCharts::unloadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::MYB::PCMYBCharts::unloadUIConnections..";
    return APgController::unloadUIConnections();
}

void PCMYBCharts::slotSelectedNewChartView()
{
    // The former view is let go first. Without this its type changes would go on switching the
    // page, and selecting the same view again would connect the slot twice.
    if (_selected_chartview)
        disconnect(_selected_chartview, &ZMYBChartView::signalChangedChartType, this,
                   &PCMYBCharts::slotChangedChartType);
    ZMYBChartView* chart_view = _parent ? qobject_cast<ZMYBChartView*>(_parent->selectedChartView()) : nullptr;
    // With no view, or one of another family, the pointer is cleared and the page shown last stays
    // as it is.
    if (!Z_ASSERT_PTR(chart_view)) {
        _selected_chartview = nullptr;
        return;
    }
    _selected_chartview = chart_view;
    connect(chart_view, &ZMYBChartView::signalChangedChartType, this, &PCMYBCharts::slotChangedChartType);
    showChartSettingsPage(chart_view->getChartType());
}

void PCMYBCharts::slotChangedChartType()
{
    // The pointer is a QPointer and turns null when the view is destroyed, so a late call does
    // nothing.
    if (_selected_chartview)
        showChartSettingsPage(_selected_chartview->getChartType());
}

void PCMYBCharts::showChartSettingsPage(EMYBChartType chart_type)
{
    // All pages are hidden before the lookup, so a type without a page leaves none showing rather
    // than the settings of the former type.
    for (MYBChartsBasePage* page : qAsConst(_chart_pages))
        page->hide();
    MYBChartsBasePage* target_page = _chart_pages.value(chart_type, nullptr);
    if (!Z_ASSERT_PTR(target_page))
        return;
    target_page->show();
}

void PCMYBCharts::slotUIChartTypeChanged(int)
{
    Z_ASSERT_PTR(_selected_chartview.data());
}

void PCMYBCharts::slotUIChartArrangeChanged(int target_idx)
{
    if (_parent)
        _parent->applyChartArrangement(target_idx);
}

void PCMYBCharts::slotChangedArrangementConfig(uint) {}

} // namespace MYB
} // namespace Controller
