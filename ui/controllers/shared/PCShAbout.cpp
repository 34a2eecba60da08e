/*
 * Fills the version label from QCoreApplication when the page is set up, and opens Qt's own about
 * box when its button is released. Each override also runs the APgController step of the same
 * name, and the widgets are touched only while _ui is set.
 */
#include "PCShAbout.h"

#include "ui_MainWindow.h"

#include "ui/forms/MainWindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>

namespace Controller {
namespace Shared {

PCShAbout::PCShAbout(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgController(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCShAbout"));
}

void PCShAbout::initPage()
{
    qDebug().noquote() << tag() << ">> Controller::Shared::PCShAbout::initPage..";
    APgController::initPage();
    if (_ui)
        _ui->l_sh_about_appver_value->setText(QCoreApplication::applicationVersion());
}

bool PCShAbout::loadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::Shared::PCShAbout::loadUIConnections..";
    if (_ui)
        connect(_ui->b_sh_about_qt, &QPushButton::released, this, &PCShAbout::slotAboutQt);
    return APgController::loadUIConnections();
}

bool PCShAbout::unloadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::Shared::PCShAbout::unloadUIConnections..";
    // The null slot drops each connection from this signal to this object, so a later
    // loadUIConnections does not make the box open twice.
    if (_ui)
        disconnect(_ui->b_sh_about_qt, &QPushButton::released, this, nullptr);
    return APgController::unloadUIConnections();
}

void PCShAbout::slotAboutQt()
{
    QMessageBox::aboutQt(_parent, qtTrId("ql_pmain_about"));
}

} // namespace Shared
} // namespace Controller
