#include "AChartsSettingsPage.h"

#include "charts/abstract/AChartView.h"
#include "core/managers/MLocalization.h"
#include "ui/forms/MainWindow.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace Ui {
namespace Abstract {

AChartsSettingsPage::AChartsSettingsPage(QWidget* main_window, const QString& tag)
    : QWidget(main_window)
    , _main_window(qobject_cast<MainWindow*>(main_window))
    , _tag(tag)
{
    hide();
}

AChartsSettingsPage::~AChartsSettingsPage() = default;

void AChartsSettingsPage::build()
{
    initUi();
    initConnections();
    slotRetranslate();
}

void AChartsSettingsPage::initUi()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    _l_no_settings = createLabel(QString(), Qt::AlignCenter, 14);
    _l_no_settings->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(_l_no_settings);
}

void AChartsSettingsPage::initConnections()
{
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &AChartsSettingsPage::slotRetranslate);
    if (_main_window)
        connect(_main_window, &MainWindow::signalSelectedNewChartView, this, [this] { takeSelectedChartView(); });
}

ZChart::Abstract::AChartView* AChartsSettingsPage::selectedChartView() const
{
    return _main_window ? _main_window->selectedChartView() : nullptr;
}

void AChartsSettingsPage::slotRetranslate()
{
    retranslateUi();
}

void AChartsSettingsPage::retranslateUi()
{
    if (_l_no_settings)
        _l_no_settings->setText(qtTrId("ql_pgcharts_no_settings"));
}

void AChartsSettingsPage::showEvent(QShowEvent* event)
{
    loadFromChartView();
    updateControlsState();
    QWidget::showEvent(event);
}

QLabel* AChartsSettingsPage::createLabel(const QString& text, Qt::Alignment alignment, int point_size)
{
    auto* label = new QLabel(text);
    label->setAlignment(alignment);
    label->setStyleSheet(QStringLiteral("font-size: %1pt").arg(point_size));
    return label;
}

QDoubleSpinBox* AChartsSettingsPage::createSpinBox(QWidget* parent, const QString& name)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setStyleSheet(QStringLiteral("font-size: 14pt"));
    box->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    return box;
}

QHBoxLayout* AChartsSettingsPage::createRow()
{
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    return row;
}

QHBoxLayout* AChartsSettingsPage::createFieldRow(QWidget* label, QWidget* field, QWidget* units)
{
    QHBoxLayout* row = createRow();
    row->addWidget(label);
    row->addStretch();
    row->addWidget(field);
    if (units)
        row->addWidget(units);
    return row;
}

} // namespace Abstract
} // namespace Ui
