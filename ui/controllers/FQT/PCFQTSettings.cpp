/*
 * Turns four page buttons into start and end calls for curve drawing on the selected FQT chart
 * view. slotSelectedNewChartView takes the view from the main window's selection, and the button
 * slots act on it or do nothing while there is none. The load methods connect the selection signal
 * and the buttons, and the unload methods cut the same links, so they belong in pairs.
 */
#include "PCFQTSettings.h"

#include "ui_MainWindow.h"

#include "charts/FQT/ZFQTChartView.h"
#include "core/common/ZAssert.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>
#include <initializer_list>

namespace Controller {
namespace FQT {

using ZChart::FQT::ZFQTChartView;

PCFQTSettings::PCFQTSettings(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgController(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCFQTSettings"));
}

PCFQTSettings::~PCFQTSettings() = default;

void PCFQTSettings::initDependencies()
{
    qDebug().noquote() << tag() << ">> Controller::FQT::PCFQTSettings::initDependencies..";
}

void PCFQTSettings::initPage()
{
    qDebug().noquote() << tag() << ">> Controller::FQT::PCFQTSettings::initPage..";
    APgController::initPage();
}

void PCFQTSettings::loadResources()
{
    qDebug().noquote() << tag() << ">> Controller::FQT::PCFQTSettings::loadResources..";
}

void PCFQTSettings::unloadResources()
{
    qDebug().noquote() << tag() << ">> Controller::FQT::PCFQTSettings::unloadResources..";
}

bool PCFQTSettings::loadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::FQT::PCFQTSettings::loadConnections..";
    // The page learns its view only through this signal. A view selected before the page was
    // loaded is not picked up until the signal comes again.
    if (_parent)
        connect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCFQTSettings::slotSelectedNewChartView);
    return APgController::loadConnections();
}

bool PCFQTSettings::unloadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::FQT::PCFQTSettings::unloadConnections..";
    // The view held so far is kept: nothing here clears _chart_view.
    if (_parent)
        disconnect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCFQTSettings::slotSelectedNewChartView);
    return APgController::unloadConnections();
}

bool PCFQTSettings::loadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::FQT::PCFQTSettings::loadUIConnections..";
    if (_ui) {
        connect(_ui->b_fqt_start_upper_curve, &QPushButton::released, this,
                &PCFQTSettings::slotStartDrawingUpperCurve);
        connect(_ui->b_fqt_start_lower_curve, &QPushButton::released, this,
                &PCFQTSettings::slotStartDrawingLowerCurve);
        // Both end buttons share one slot, since endDrawingCurve takes no argument to tell the
        // curves apart.
        connect(_ui->b_fqt_end_upper_curve, &QPushButton::released, this, &PCFQTSettings::slotEndDrawingCurve);
        connect(_ui->b_fqt_end_lower_curve, &QPushButton::released, this, &PCFQTSettings::slotEndDrawingCurve);
    }
    return APgController::loadUIConnections();
}

bool PCFQTSettings::unloadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::FQT::PCFQTSettings::unloadUIConnections..";
    if (_ui) {
        // Cuts every link from each button to this page, whatever the signal. A button connected
        // in loadUIConnections must be listed here too, or after the next load one click would
        // call its slot twice.
        for (QObject* sender : std::initializer_list<QObject*>{_ui->b_fqt_start_upper_curve, _ui->b_fqt_end_upper_curve,
                                                               _ui->b_fqt_start_lower_curve, _ui->b_fqt_end_lower_curve})
            disconnect(sender, nullptr, this, nullptr);
    }
    return APgController::unloadUIConnections();
}

void PCFQTSettings::slotSelectedNewChartView()
{
    ZFQTChartView* chart_view = _parent ? qobject_cast<ZFQTChartView*>(_parent->selectedChartView()) : nullptr;
    Z_ASSERT_PTR(chart_view);
    // Stored even when null. If the selected view is of another type the cast gives null, and the
    // buttons then do nothing instead of acting on the view selected before.
    _chart_view = chart_view;
}

void PCFQTSettings::slotStartDrawingUpperCurve()
{
    // The QPointer turns null when the view is destroyed, so this check also covers a view deleted
    // after it was selected.
    if (_chart_view)
        _chart_view->startDrawingUpperCurve();
}

void PCFQTSettings::slotStartDrawingLowerCurve()
{
    if (_chart_view)
        _chart_view->startDrawingLowerCurve();
}

void PCFQTSettings::slotEndDrawingCurve()
{
    if (_chart_view)
        _chart_view->endDrawingCurve();
}

} // namespace FQT
} // namespace Controller
