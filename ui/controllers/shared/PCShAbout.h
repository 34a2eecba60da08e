#pragma once

#include "ui/controllers/abstract/APgController.h"

namespace Controller {
namespace Shared {

// The About page: the application's version and Qt's own about box.
class PCShAbout : public Controller::Abstract::APgController {
    Q_OBJECT
public:
    PCShAbout(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);

    void initPage() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;

private slots:
    void slotAboutQt();
};

} // namespace Shared
} // namespace Controller
