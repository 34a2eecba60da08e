#include "APgController.h"

#include "ui_MainWindow.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/UI.h"
#include "core/managers/MLocalization.h"
#include "ui/configurator/UIConfigurator.h"
#include "ui/controllers/LinkGate.h"
#include "ui/controllers/ScrollContentsFit.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QStackedWidget>

namespace Controller {
namespace Abstract {

namespace {

const char* const LOG_PREFIX = "APgController";

} // namespace

APgController::APgController(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : _parent(qobject_cast<MainWindow*>(main_window))
    , _page_header_tr_id(page_header_tr_id)
    , _target_page(target_page)
{
    Z_ASSERT_PTR(_parent);
    Z_ASSERT_PTR(_target_page);
    Z_ASSERT(!_page_header_tr_id.isEmpty());
    _ui = _parent ? _parent->ui() : nullptr;
    Z_ASSERT_PTR(_ui);
    _main_menu = _ui ? _ui->nav_bar_menu : nullptr;
    Z_ASSERT_PTR(_main_menu);
    if (_main_menu && _target_page)
        _page_idx = _main_menu->indexOf(_target_page);
    Z_ASSERT(_page_idx > 0);
    ScrollContentsFit::install(_target_page);

    _menu_button = new QPushButton(main_window);
    _back_button = new QPushButton(main_window);
    _title_label = new QLabel(main_window);
}

APgController::~APgController()
{
    delete _menu_button;
    delete _back_button;
    delete _title_label;
}

bool APgController::load()
{
    qDebug().noquote() << tag() << ">> Controller::Abstract::APgController::load..";
    blockSignals(false);
    if (_connections_loaded) {
        qWarning().noquote() << LOG_PREFIX
                             << ">> trying to load connections, but connections had been already loaded";
        return true;
    }
    loadResources();
    if (!loadConnections()) {
        qWarning().noquote() << LOG_PREFIX << ">> failed to load connections";
        _connections_loaded = false;
        return false;
    }
    _connections_loaded = true;
    if (!loadUIConnections()) {
        qWarning().noquote() << LOG_PREFIX << ">> failed to load UI connections";
        _ui_connections_loaded = false;
        return false;
    }
    _ui_connections_loaded = true;
    slotRetranslate();
    _menu_button->show();
    return true;
}

bool APgController::unload()
{
    qDebug().noquote() << tag() << ">> Controller::Abstract::APgController::unload..";
    blockSignals(true);
    if (!unloadConnections()) {
        qWarning().noquote() << LOG_PREFIX << ">> failed to unload connections";
        return false;
    }
    _connections_loaded = false;
    if (!unloadUIConnections()) {
        qWarning().noquote() << LOG_PREFIX << ">> failed to unload UI connections";
        return false;
    }
    _ui_connections_loaded = false;
    unloadResources();
    _menu_button->hide();
    return true;
}

void APgController::initDependencies() {}

void APgController::initPage()
{
    Z_ASSERT(!_page_header_tr_id.isEmpty());
    const QString title = qtTrId(_page_header_tr_id.toUtf8().constData());
    Z_ASSERT_PTR(_target_page);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 1, 0);
    _title_label->setText(title);
    _title_label->setAlignment(Qt::AlignCenter);
    _title_label->setStyleSheet(QStringLiteral("font-size: 16pt"));
    header->addWidget(_title_label);
    _back_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _back_button->setIconSize(QSize(32, 32));
    _back_button->setIcon(ZCore::UtilityModules::UI::loadIcon(QStringLiteral(":/ui/arrow_left")));
    header->addWidget(_back_button);

    auto* grid_target_page = _target_page ? qobject_cast<QGridLayout*>(_target_page->layout()) : nullptr;
    if (Z_ASSERT_PTR(grid_target_page)) {
        QLayoutItem* content = grid_target_page->takeAt(0);
        grid_target_page->addLayout(header, 0, 0);
        if (content)
            grid_target_page->addItem(content, 1, 0, 1, 1);
    } else {
        delete header;
    }

    _menu_button->setText(title);
    _menu_button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    _menu_button->setMinimumHeight(42);
    _menu_button->setStyleSheet(QStringLiteral("font-size: 14pt; text-align: center"));

    QLayout* scroll_area_widget_layout = _ui ? _ui->sa_p_menu_main->layout() : nullptr;
    if (Z_ASSERT_PTR(scroll_area_widget_layout)) {
        // The spacer stays last: buttons stand in the order of set-up.
        scroll_area_widget_layout->removeItem(_ui->vs_p_menu_main);
        scroll_area_widget_layout->addWidget(_menu_button);
        scroll_area_widget_layout->addItem(_ui->vs_p_menu_main);
    }
    _menu_button->hide();

    connect(UI::UIConfigurator::instance(), &UI::UIConfigurator::signalInitialized, this,
            &APgController::slotUICInitialized);
}

bool APgController::loadConnections()
{
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &APgController::slotRetranslate);
    return true;
}

bool APgController::unloadConnections()
{
    disconnect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
               &APgController::slotRetranslate);
    return true;
}

bool APgController::loadUIConnections()
{
    connect(_menu_button, &QPushButton::released, this, &APgController::slotOpenTargetPage);
    connect(_back_button, &QPushButton::released, this, &APgController::slotToMainMenu);
    return true;
}

bool APgController::unloadUIConnections()
{
    disconnect(_menu_button, &QPushButton::released, this, &APgController::slotOpenTargetPage);
    disconnect(_back_button, &QPushButton::released, this, &APgController::slotToMainMenu);
    return true;
}

void APgController::loadResources() {}

void APgController::unloadResources() {}

void APgController::applyPageAvailability()
{
    _menu_button->setVisible(_page_available);
    if (!_page_available && _parent && _parent->currentNavPage() == _page_idx)
        slotToMainMenu();
}

void APgController::refreshPage() {}

void APgController::setPageAvailable(bool available)
{
    _page_available = available;
    applyPageAvailability();
}

void APgController::gateOnLink(std::initializer_list<QWidget*> widgets, LinkGate::EHold hold)
{
    if (!_link_gate)
        _link_gate = new LinkGate(this);
    _link_gate->add(widgets, hold);
}

void APgController::slotOpenTargetPage()
{
    if (_parent)
        _parent->openNavPage(_page_idx);
}

void APgController::slotToMainMenu()
{
    if (_parent)
        _parent->openNavPage(0);
}

void APgController::slotRetranslate()
{
    const QString title = qtTrId(_page_header_tr_id.toUtf8().constData());
    _title_label->setText(title);
    _menu_button->setText(title);
}

void APgController::slotUICInitialized() {}

} // namespace Abstract
} // namespace Controller
