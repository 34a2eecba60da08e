#include "WBQChartsLossPage.h"

#include "charts/WBQ/EWBQChartType.h"
#include "charts/WBQ/EWBQLossType.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/config/WBQConfigLoss.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

using ZChart::WBQ::EWBQLossType;

WBQChartsLossPage::WBQChartsLossPage(QWidget* main_window, const QString& chart_type_name)
    : WBQChartsBasePage(main_window, chart_type_name)
{
}

WBQChartsLossPage::~WBQChartsLossPage() = default;

void WBQChartsLossPage::initUi()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    const Qt::Alignment field_align = Qt::AlignLeft | Qt::AlignVCenter;
    _l_type = createLabel(QString(), field_align, 14);
    _l_length = createLabel(QString(), field_align, 14);
    _cb_type = new QComboBox(this);
    _cb_type->setObjectName(QStringLiteral("cb_loss_type"));
    _cb_type->setStyleSheet(QStringLiteral("font-size: 14pt"));
    _cb_type->addItem(QString(), 0);
    _cb_type->addItem(QString(), 1);
    _sb_length = createSpinBox(this, QStringLiteral("sb_loss_length"));
    _sb_length->setDecimals(2);
    _sb_length->setRange(1.0, 1000.0);
    _sb_length->setSingleStep(5.0);
    grid->addLayout(createFieldRow(_l_type, _cb_type), 0, 0);
    grid->addLayout(createFieldRow(_l_length, _sb_length), 1, 0);
}

void WBQChartsLossPage::initConnections()
{
    WBQChartsBasePage::initConnections();
    connect(_cb_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { applyToChartView(); });
    connect(_sb_length, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this] { applyToChartView(); });
}

void WBQChartsLossPage::applyToChartView()
{
    updateControlsState();
    if (!_chart_view)
        return;
    ZChart::WBQ::Config::WBQConfigLoss* config = _chart_view->getChartConfig()->getLossConfig();
    if (!config)
        return;
    // Written whatever the type, so a later switch to dB/m finds it.
    config->setCableLength(_sb_length->value());
    config->setDomain(static_cast<EWBQLossType>(_cb_type->currentData().toUInt()));
    emit _chart_view->getChartConfig()->signalConfigChanged(ZChart::WBQ::EWBQChartType::LOSS);
}

void WBQChartsLossPage::loadFromChartView()
{
    if (!_chart_view)
        return;
    ZChart::WBQ::Config::WBQConfigLoss* config = _chart_view->getChartConfig()->getLossConfig();
    if (!config)
        return;
    {
        const QSignalBlocker length_blocker(_sb_length);
        const QSignalBlocker type_blocker(_cb_type);
        _sb_length->setValue(config->getCableLength());
        _cb_type->setCurrentIndex(static_cast<int>(config->getDomain()));
    }
    updateControlsState();
}

void WBQChartsLossPage::updateControlsState()
{
    _sb_length->setEnabled(_cb_type->currentData().toUInt() == static_cast<uint>(EWBQLossType::LOSS_DB_PER_METER));
}

void WBQChartsLossPage::retranslateUi()
{
    _l_type->setText(qtTrId("ql_pgcharts_loss_type"));
    _l_length->setText(qtTrId("ql_pgcharts_loss_length"));
    _cb_type->setItemText(0, ZCore::EnumPrinter<EWBQLossType>::toString(EWBQLossType::LOSS_DB));
    _cb_type->setItemText(1, ZCore::EnumPrinter<EWBQLossType>::toString(EWBQLossType::LOSS_DB_PER_METER));
}

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
