#include "WBQChartsDTFPage.h"

#include "charts/WBQ/EWBQChartType.h"
#include "charts/WBQ/EWBQDTFDomain.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/ZDoubleValidator.h"

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::EWBQDTFDomain;
using Printer = ZCore::EnumPrinter<EWBQDTFDomain>;

WBQChartsDTFPage::WBQChartsDTFPage(QWidget* main_window, const QString& chart_type_name)
    : WBQChartsBasePage(main_window, chart_type_name)
{
}

WBQChartsDTFPage::~WBQChartsDTFPage() = default;

void WBQChartsDTFPage::initUi()
{
    _grid = new QGridLayout(this);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(6);
    const Qt::Alignment field_align = Qt::AlignLeft | Qt::AlignVCenter;
    _l_title = createLabel(QString(), Qt::AlignCenter, 16);
    _grid->addWidget(_l_title, 0, 0, 1, 4);

    auto makeEdit = [this](const QString& name) {
        auto* edit = new Components::ClampedLineEdit(this);
        edit->setObjectName(name);
        edit->setStyleSheet(QStringLiteral("font-size: 14pt"));
        edit->init();
        return edit;
    };
    _le_start = makeEdit(QStringLiteral("le_dtf_start"));
    _le_stop = makeEdit(QStringLiteral("le_dtf_stop"));
    _le_center = makeEdit(QStringLiteral("le_dtf_center"));
    _le_span = makeEdit(QStringLiteral("le_dtf_span"));
    QLabel** field_labels[] = {&_l_start, &_l_stop, &_l_center, &_l_span};
    Components::ClampedLineEdit* edits[] = {_le_start, _le_stop, _le_center, _le_span};
    for (int i = 0; i < 4; ++i) {
        *field_labels[i] = createLabel(QString(), field_align, 14);
        _grid->addWidget(*field_labels[i], i + 1, 0);
        auto* row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        _l_units[i] = createLabel(QString(), field_align, 14);
        row->addWidget(edits[i]);
        row->addWidget(_l_units[i]);
        _grid->addLayout(row, i + 1, 1, 1, 3);
    }

    _l_domain = createLabel(QString(), field_align, 14);
    _grid->addWidget(_l_domain, 5, 0);
    _comb_domain = new QComboBox(this);
    _comb_domain->setObjectName(QStringLiteral("comb_dtf_domain"));
    _comb_domain->setStyleSheet(QStringLiteral("font-size: 14pt"));
    _comb_domain->addItem(QString(), 0);
    _comb_domain->addItem(QString(), 1);
    _grid->addWidget(_comb_domain, 5, 2, 1, 2);

    _l_vf = createLabel(QString(), field_align, 14);
    _grid->addWidget(_l_vf, 6, 0);
    _le_vf = makeEdit(QStringLiteral("le_dtf_vf"));
    _le_vf->setValidator(new Components::ZDoubleValidator(VF_MIN, VF_MAX, 2, _le_vf));
    _le_vf->setStep(0.2f);
    _le_vf->setMaxLength(4);
    _grid->addWidget(_le_vf, 6, 2, 1, 2);
}

void WBQChartsDTFPage::initConnections()
{
    WBQChartsBasePage::initConnections();
    connect(_le_start, &QLineEdit::returnPressed, this, [this] { submitField(Field::START, _le_start); });
    connect(_le_stop, &QLineEdit::returnPressed, this, [this] { submitField(Field::STOP, _le_stop); });
    connect(_le_center, &QLineEdit::returnPressed, this, [this] { submitField(Field::CENTER, _le_center); });
    connect(_le_span, &QLineEdit::returnPressed, this, [this] { submitField(Field::SPAN, _le_span); });
    connect(_le_vf, &QLineEdit::returnPressed, this, [this] { submitField(Field::VF, _le_vf); });
    connect(_comb_domain, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (!_chart_view)
            return;
        slotDomainChanged(index);
        loadFromChartView();
    });
}

void WBQChartsDTFPage::writeField(Field field, double value)
{
    ZChart::WBQ::Config::WBQConfigDTF* dtf = _chart_view->getChartConfig()->getDTFConfig();
    switch (field) {
    case Field::START:
        dtf->setStartInDomainUnits(value);
        break;
    case Field::STOP:
        dtf->setStopInDomainUnits(value);
        break;
    case Field::CENTER:
        dtf->setCenterInDomainUnits(value);
        break;
    case Field::SPAN:
        dtf->setWidthInDomainUnits(value);
        break;
    case Field::VF:
        // Leaving the field submits without the edit's clamping, and the
        // distances are scaled by it: zero or less, or above 1, is no factor.
        dtf->setVelocityFactor(qBound(VF_MIN, value, VF_MAX));
        break;
    }
    emitChanged();
}

void WBQChartsDTFPage::submitField(Field field, Components::ClampedLineEdit* edit)
{
    if (!_chart_view)
        return;
    // A field left with the mouse submits its text unclamped, with the
    // separator the user typed: read it as the validator does. Text that is
    // no number leaves the value, and the field shows it again.
    double value = 0.0;
    if (edit->readDouble(edit->text(), value))
        writeField(field, value);
    else
        qWarning().noquote() << tag() << ">> not a number: " + edit->text();
    loadFromChartView();
}

void WBQChartsDTFPage::emitChanged()
{
    emit _chart_view->getChartConfig()->signalConfigChanged(EWBQChartType::DTF);
}

void WBQChartsDTFPage::slotDomainChanged(int domain_val)
{
    if (!_chart_view)
        return;
    _chart_view->getChartConfig()->getDTFConfig()->setDomain(static_cast<EWBQDTFDomain>(domain_val));
    emitChanged();
}

void WBQChartsDTFPage::slotStartChanged(double new_val)
{
    if (_chart_view)
        writeField(Field::START, new_val);
}

void WBQChartsDTFPage::slotStopChanged(double new_val)
{
    if (_chart_view)
        writeField(Field::STOP, new_val);
}

void WBQChartsDTFPage::slotCenterChanged(double new_val)
{
    if (_chart_view)
        writeField(Field::CENTER, new_val);
}

void WBQChartsDTFPage::slotSpanChanged(double new_val)
{
    if (_chart_view)
        writeField(Field::SPAN, new_val);
}

void WBQChartsDTFPage::slotVFChanged(double new_val)
{
    if (_chart_view)
        writeField(Field::VF, new_val);
}

void WBQChartsDTFPage::loadFromChartView()
{
    if (!_chart_view)
        return;
    ZChart::WBQ::Config::WBQConfigDTF* dtf = _chart_view->getChartConfig()->getDTFConfig();
    {
        const QSignalBlocker blocker(_comb_domain);
        _comb_domain->setCurrentIndex(static_cast<int>(dtf->getDomain()));
    }
    struct Row {
        Components::ClampedLineEdit* edit;
        void (ZChart::WBQ::Config::WBQConfigDTF::*limits)(double&, double&) const;
        double value;
    };
    const Row rows[] = {
        {_le_start, &ZChart::WBQ::Config::WBQConfigDTF::getStartLimits, dtf->getStart()},
        {_le_stop, &ZChart::WBQ::Config::WBQConfigDTF::getWidthLimits, dtf->getStop()},
        {_le_center, &ZChart::WBQ::Config::WBQConfigDTF::getCenterLimits, dtf->getCenter()},
        {_le_span, &ZChart::WBQ::Config::WBQConfigDTF::getWidthLimits, dtf->getWidth()},
    };
    for (const Row& row : rows) {
        double low = 0.0;
        double high = 0.0;
        (dtf->*row.limits)(low, high);
        const QSignalBlocker blocker(row.edit);
        const QValidator* old_validator = row.edit->validator();
        row.edit->setValidator(new Components::ZDoubleValidator(low, high, 2, row.edit));
        delete old_validator;
        row.edit->setText(QString::number(row.value, 'f', 2));
    }
    {
        const QSignalBlocker blocker(_le_vf);
        _le_vf->setText(QString::number(dtf->getVelocityFactor(), 'f', 2));
    }
    updateControlsState();
}

void WBQChartsDTFPage::updateControlsState()
{
    const QString units = Printer::toUnitString(static_cast<EWBQDTFDomain>(_comb_domain->currentData().toInt()));
    for (QLabel* label : _l_units)
        label->setText(units);
}

void WBQChartsDTFPage::retranslateUi()
{
    _l_title->setText(qtTrId("ql_pgcharts_dtf_title"));
    _l_start->setText(qtTrId("ql_pgcharts_dtf_start"));
    _l_stop->setText(qtTrId("ql_pgcharts_dtf_stop"));
    _l_center->setText(qtTrId("ql_pgcharts_dtf_center"));
    _l_span->setText(qtTrId("ql_pgcharts_dtf_span"));
    _l_domain->setText(qtTrId("ql_pgcharts_dtf_domain"));
    _l_vf->setText(qtTrId("ql_pgcharts_dtf_vf"));
    updateControlsState();
    _comb_domain->setItemText(0, Printer::toString(EWBQDTFDomain::TIME));
    _comb_domain->setItemText(1, Printer::toString(EWBQDTFDomain::DISTANCE));
}

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
