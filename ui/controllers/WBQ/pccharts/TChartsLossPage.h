#pragma once

#include "charts/WBQ/EWBQLossType.h"
#include "charts/WBQ/config/WBQConfigLoss.h"
#include "core/common/EnumPrinter.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// Kind of the loss chart (dB or dB per metre) and the cable length it uses,
// for every family whose configuration holds the reflection config objects.
// Base is the family's base page: it names the chart type enum and gives the
// selected view's configuration and its change notification.
template <class Base>
class TChartsLossPage : public Base {
public:
    using Base::Base;

protected:
    void initUi() override
    {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(6);
        const Qt::Alignment field_align = Qt::AlignLeft | Qt::AlignVCenter;
        _l_type = Base::createLabel(QString(), field_align, 14);
        _l_length = Base::createLabel(QString(), field_align, 14);
        _cb_type = new QComboBox(this);
        _cb_type->setObjectName(QStringLiteral("cb_loss_type"));
        _cb_type->setStyleSheet(QStringLiteral("font-size: 14pt"));
        _cb_type->addItem(QString(), 0);
        _cb_type->addItem(QString(), 1);
        _sb_length = Base::createSpinBox(this, QStringLiteral("sb_loss_length"));
        _sb_length->setDecimals(2);
        _sb_length->setRange(ZChart::WBQ::Config::WBQConfigLoss::MIN_CABLE_LENGTH,
                             ZChart::WBQ::Config::WBQConfigLoss::MAX_CABLE_LENGTH);
        _sb_length->setSingleStep(5.0);
        grid->addLayout(Base::createFieldRow(_l_type, _cb_type), 0, 0);
        grid->addLayout(Base::createFieldRow(_l_length, _sb_length), 1, 0);
    }

    void initConnections() override
    {
        Base::initConnections();
        QObject::connect(_cb_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                         [this] { applyToChartView(); });
        QObject::connect(_sb_length, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                         [this] { applyToChartView(); });
    }

    void applyToChartView() override
    {
        updateControlsState();
        auto* chart_config = this->chartConfig();
        ZChart::WBQ::Config::WBQConfigLoss* config = chart_config ? chart_config->getLossConfig() : nullptr;
        if (!config)
            return;
        // Written whatever the type, so a later switch to dB/m finds it.
        config->setCableLength(_sb_length->value());
        config->setDomain(static_cast<ZChart::WBQ::EWBQLossType>(_cb_type->currentData().toUInt()));
        this->notifyConfigChanged(Base::ChartType::LOSS);
    }

    void loadFromChartView() override
    {
        auto* chart_config = this->chartConfig();
        ZChart::WBQ::Config::WBQConfigLoss* config = chart_config ? chart_config->getLossConfig() : nullptr;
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

    void updateControlsState() override
    {
        using ZChart::WBQ::EWBQLossType;
        _sb_length->setEnabled(_cb_type->currentData().toUInt() == static_cast<uint>(EWBQLossType::LOSS_DB_PER_METER));
    }

    void retranslateUi() override
    {
        using ZChart::WBQ::EWBQLossType;
        _l_type->setText(qtTrId("ql_pgcharts_loss_type"));
        _l_length->setText(qtTrId("ql_pgcharts_loss_length"));
        _cb_type->setItemText(0, ZCore::EnumPrinter<EWBQLossType>::toString(EWBQLossType::LOSS_DB));
        _cb_type->setItemText(1, ZCore::EnumPrinter<EWBQLossType>::toString(EWBQLossType::LOSS_DB_PER_METER));
    }

private:
    QLabel* _l_type = nullptr;
    QLabel* _l_length = nullptr;
    QComboBox* _cb_type = nullptr;
    QDoubleSpinBox* _sb_length = nullptr;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
