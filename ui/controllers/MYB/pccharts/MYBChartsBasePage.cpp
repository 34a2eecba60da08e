#include "MYBChartsBasePage.h"

#include "charts/MYB/ZMYBChartView.h"
#include "core/common/ZAssert.h"
#include "core/managers/MLocalization.h"
#include "ui/forms/MainWindow.h"

#include <QHBoxLayout>
#include <QLabel>

namespace Ui {
namespace MYB {
namespace PgCharts_Page {

MYBChartsBasePage::MYBChartsBasePage(QWidget* main_window, const QString& page_name)
    : QWidget(main_window)
    , _main_window(qobject_cast<MainWindow*>(main_window))
{
    Z_ASSERT_PTR(main_window);
    _tag = QStringLiteral("MYBCharts_Page::") + page_name;
    hide();
}

MYBChartsBasePage::~MYBChartsBasePage() = default;

void MYBChartsBasePage::build()
{
    initUi();
    initConnections();
    slotRetranslate();
}

void MYBChartsBasePage::initUi()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    _l_no_settings = new QLabel(QString());
    _l_no_settings->setAlignment(Qt::AlignCenter);
    _l_no_settings->setStyleSheet(QStringLiteral("font-size: %1pt").arg(14));
    _l_no_settings->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(_l_no_settings);
}

void MYBChartsBasePage::initConnections()
{
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &MYBChartsBasePage::slotRetranslate);
    if (_main_window)
        connect(_main_window, &MainWindow::signalSelectedNewChartView, this,
                &MYBChartsBasePage::takeSelectedChartView);
}

void MYBChartsBasePage::takeSelectedChartView()
{
    _chart_view = _main_window ? qobject_cast<ZChart::MYB::ZMYBChartView*>(_main_window->selectedChartView())
                               : nullptr;
    Z_ASSERT_PTR(_chart_view.data());
}

void MYBChartsBasePage::slotRetranslate()
{
    retranslateUi();
}

void MYBChartsBasePage::retranslateUi()
{
    if (_l_no_settings)
        _l_no_settings->setText(qtTrId("ql_pgcharts_no_settings"));
}

void MYBChartsBasePage::showEvent(QShowEvent* event)
{
    loadFromChartView();
    updateControlsState();
    QWidget::showEvent(event);
}

} // namespace PgCharts_Page
} // namespace MYB
} // namespace Ui
