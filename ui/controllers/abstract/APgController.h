#pragma once

#include "core/common/ITaggable.h"
#include "ui/controllers/LinkGate.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <initializer_list>

class MainWindow;
class Ui_MainWindow;
class QStackedWidget;
class QWidget;

namespace Controller {
namespace Abstract {

// One page of the main window's navigation stack: its menu button, its
// header (title and back arrow) and its life cycle. Built once, set up once
// (initDependencies, then initPage), then loaded and unloaded with every
// device-class change.
class APgController : public QObject, public ZCore::ITaggable {
    Q_OBJECT
public:
    APgController(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~APgController() override;

    QString tag() const override { return _tag; }

    virtual bool load();
    virtual bool unload();
    virtual void initDependencies();
    virtual void initPage();
    virtual bool loadConnections();
    virtual bool unloadConnections();
    virtual bool loadUIConnections();
    virtual bool unloadUIConnections();
    virtual void loadResources();
    virtual void unloadResources();
    virtual void applyPageAvailability();
    virtual void refreshPage();

    // A page whose function the instrument lacks hides its menu button.
    void setPageAvailable(bool available);
    bool isPageAvailable() const { return _page_available; }

    int pageIndex() const { return _page_idx; }
    QPushButton* menuButton() const { return _menu_button; }
    QPushButton* backButton() const { return _back_button; }
    QLabel* titleLabel() const { return _title_label; }

public slots:
    virtual void slotOpenTargetPage();
    virtual void slotToMainMenu();
    virtual void slotRetranslate();
    virtual void slotUICInitialized();

protected:
    void setTag(const QString& tag) { _tag = tag; }
    // Controls that send commands: disabled until the instrument is ready
    // (no link, or its start-up still reads and restores), or as the hold
    // says, on top of the page's own rules for them.
    void gateOnLink(std::initializer_list<QWidget*> widgets, LinkGate::EHold hold = LinkGate::EHold::UntilReady);

    bool _connections_loaded = false;
    bool _ui_connections_loaded = false;
    bool _page_available = false;
    QString _tag = QStringLiteral("APgController");
    MainWindow* _parent = nullptr;
    Ui_MainWindow* _ui = nullptr;
    QStackedWidget* _main_menu = nullptr;
    // Guarded: the page widgets that hold them may go first when the main
    // window is torn down with its family pages.
    QPointer<QPushButton> _menu_button;
    QPointer<QPushButton> _back_button;
    QPointer<QLabel> _title_label;
    QString _page_header_tr_id;
    int _page_idx = -1;
    QWidget* _target_page = nullptr;
    LinkGate* _link_gate = nullptr;
};

} // namespace Abstract
} // namespace Controller
