#include "WBQChartsBasePage.h"

#include "charts/WBQ/ZWBQChartView.h"
#include "core/common/ZAssert.h"
#include "core/managers/MLocalization.h"
#include "ui/forms/MainWindow.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

QLabel* createLabel(const QString& text, Qt::Alignment alignment, int point_size)
{
    auto* label = new QLabel(text);
    label->setAlignment(alignment);
    label->setStyleSheet(QStringLiteral("font-size: %1pt").arg(point_size));
    return label;
}

QDoubleSpinBox* createSpinBox(QWidget* parent, const QString& name)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setStyleSheet(QStringLiteral("font-size: 14pt"));
    box->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    return box;
}

QHBoxLayout* createRow()
{
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    return row;
}

QHBoxLayout* createFieldRow(QWidget* label, QWidget* field, QWidget* units)
{
    QHBoxLayout* row = createRow();
    row->addWidget(label);
    row->addStretch();
    row->addWidget(field);
    if (units)
        row->addWidget(units);
    return row;
}

WBQChartsBasePage::WBQChartsBasePage(QWidget* main_window, const QString& chart_type_name)
    : QWidget(main_window)
    , _main_window(qobject_cast<MainWindow*>(main_window))
{
    _tag = QStringLiteral("WBQCharts_Page::") + chart_type_name;
    Z_ASSERT_PTR(main_window);
    hide();
}

WBQChartsBasePage::~WBQChartsBasePage() = default;

void WBQChartsBasePage::build()
{
    initUi();
    initConnections();
    slotRetranslate();
}

void WBQChartsBasePage::initUi()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    _l_no_settings = createLabel(QString(), Qt::AlignCenter, 14);
    _l_no_settings->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(_l_no_settings);
}

void WBQChartsBasePage::initConnections()
{
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &WBQChartsBasePage::slotRetranslate);
    if (_main_window)
        connect(_main_window, &MainWindow::signalSelectedNewChartView, this,
                &WBQChartsBasePage::takeSelectedChartView);
}

void WBQChartsBasePage::takeSelectedChartView()
{
    _chart_view = _main_window ? qobject_cast<ZChart::WBQ::ZWBQChartView*>(_main_window->selectedChartView())
                               : nullptr;
    Z_ASSERT_PTR(_chart_view);
}

void WBQChartsBasePage::slotRetranslate()
{
    retranslateUi();
}

void WBQChartsBasePage::retranslateUi()
{
    if (_l_no_settings)
        _l_no_settings->setText(qtTrId("ql_pgcharts_no_settings"));
}

void WBQChartsBasePage::showEvent(QShowEvent* event)
{
    loadFromChartView();
    updateControlsState();
    QWidget::showEvent(event);
}

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
