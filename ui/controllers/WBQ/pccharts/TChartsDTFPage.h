#pragma once

#include "charts/WBQ/EWBQDTFDomain.h"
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

// The window of the distance-to-fault chart (start, stop, center, span) in
// the units of its domain, the domain and the velocity factor. Every entry
// is written at once and the page reloads to show what the configuration
// made of it. Base is the family's base page; the family's DTF object is
// the reflection one or derives from it.
template <class Base>
class TChartsDTFPage : public Base {
public:
    using Base::Base;

    // The range the velocity factor is kept in: within (0, 1].
    static constexpr double VF_MIN = ZChart::WBQ::Config::WBQConfigDTF::MIN_VELOCITY_FACTOR;
    static constexpr double VF_MAX = ZChart::WBQ::Config::WBQConfigDTF::MAX_VELOCITY_FACTOR;

    // Each writes its value to the DTF object of the held view and notifies.
    void slotDomainChanged(int domain_val)
    {
        if (ZChart::WBQ::Config::WBQConfigDTF* dtf = dtfConfig()) {
            dtf->setDomain(static_cast<ZChart::WBQ::EWBQDTFDomain>(domain_val));
            emitChanged();
        }
    }
    void slotStartChanged(double new_val) { writeField(Field::START, new_val); }
    void slotStopChanged(double new_val) { writeField(Field::STOP, new_val); }
    void slotCenterChanged(double new_val) { writeField(Field::CENTER, new_val); }
    void slotSpanChanged(double new_val) { writeField(Field::SPAN, new_val); }
    void slotVFChanged(double new_val) { writeField(Field::VF, new_val); }

protected:
    void initUi() override
    {
        _grid = new QGridLayout(this);
        _grid->setContentsMargins(0, 0, 0, 0);
        _grid->setSpacing(6);
        const Qt::Alignment field_align = Qt::AlignLeft | Qt::AlignVCenter;
        _l_title = Base::createLabel(QString(), Qt::AlignCenter, 16);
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
            *field_labels[i] = Base::createLabel(QString(), field_align, 14);
            _grid->addWidget(*field_labels[i], i + 1, 0);
            QHBoxLayout* row = Base::createRow();
            _l_units[i] = Base::createLabel(QString(), field_align, 14);
            row->addWidget(edits[i]);
            row->addWidget(_l_units[i]);
            _grid->addLayout(row, i + 1, 1, 1, 3);
        }

        _l_domain = Base::createLabel(QString(), field_align, 14);
        _grid->addWidget(_l_domain, 5, 0);
        _comb_domain = new QComboBox(this);
        _comb_domain->setObjectName(QStringLiteral("comb_dtf_domain"));
        _comb_domain->setStyleSheet(QStringLiteral("font-size: 14pt"));
        _comb_domain->addItem(QString(), 0);
        _comb_domain->addItem(QString(), 1);
        _grid->addWidget(_comb_domain, 5, 2, 1, 2);

        _l_vf = Base::createLabel(QString(), field_align, 14);
        _grid->addWidget(_l_vf, 6, 0);
        _le_vf = makeEdit(QStringLiteral("le_dtf_vf"));
        _le_vf->setValidator(new Components::ZDoubleValidator(VF_MIN, VF_MAX, 2, _le_vf));
        _le_vf->setStep(0.2f);
        _le_vf->setMaxLength(4);
        _grid->addWidget(_le_vf, 6, 2, 1, 2);
    }

    void initConnections() override
    {
        Base::initConnections();
        using Edit = Components::ClampedLineEdit;
        QObject::connect(_le_start, &Edit::returnPressed, this, [this] { submitField(Field::START, _le_start); });
        QObject::connect(_le_stop, &Edit::returnPressed, this, [this] { submitField(Field::STOP, _le_stop); });
        QObject::connect(_le_center, &Edit::returnPressed, this, [this] { submitField(Field::CENTER, _le_center); });
        QObject::connect(_le_span, &Edit::returnPressed, this, [this] { submitField(Field::SPAN, _le_span); });
        QObject::connect(_le_vf, &Edit::returnPressed, this, [this] { submitField(Field::VF, _le_vf); });
        QObject::connect(_comb_domain, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
            if (!dtfConfig())
                return;
            slotDomainChanged(index);
            loadFromChartView();
        });
    }

    void loadFromChartView() override
    {
        using ZChart::WBQ::Config::WBQConfigDTF;
        WBQConfigDTF* dtf = dtfConfig();
        if (!dtf)
            return;
        {
            const QSignalBlocker blocker(_comb_domain);
            _comb_domain->setCurrentIndex(static_cast<int>(dtf->getDomain()));
        }
        struct Row {
            Components::ClampedLineEdit* edit;
            void (WBQConfigDTF::*limits)(double&, double&) const;
            double value;
        };
        const Row rows[] = {
            {_le_start, &WBQConfigDTF::getStartLimits, dtf->getStart()},
            {_le_stop, &WBQConfigDTF::getWidthLimits, dtf->getStop()},
            {_le_center, &WBQConfigDTF::getCenterLimits, dtf->getCenter()},
            {_le_span, &WBQConfigDTF::getWidthLimits, dtf->getWidth()},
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

    void updateControlsState() override
    {
        using ZChart::WBQ::EWBQDTFDomain;
        const QString units =
            ZCore::EnumPrinter<EWBQDTFDomain>::toUnitString(static_cast<EWBQDTFDomain>(_comb_domain->currentData().toInt()));
        for (QLabel* label : _l_units)
            label->setText(units);
    }

    void retranslateUi() override
    {
        using ZChart::WBQ::EWBQDTFDomain;
        _l_title->setText(qtTrId("ql_pgcharts_dtf_title"));
        _l_start->setText(qtTrId("ql_pgcharts_dtf_start"));
        _l_stop->setText(qtTrId("ql_pgcharts_dtf_stop"));
        _l_center->setText(qtTrId("ql_pgcharts_dtf_center"));
        _l_span->setText(qtTrId("ql_pgcharts_dtf_span"));
        _l_domain->setText(qtTrId("ql_pgcharts_dtf_domain"));
        _l_vf->setText(qtTrId("ql_pgcharts_dtf_vf"));
        updateControlsState();
        _comb_domain->setItemText(0, ZCore::EnumPrinter<EWBQDTFDomain>::toString(EWBQDTFDomain::TIME));
        _comb_domain->setItemText(1, ZCore::EnumPrinter<EWBQDTFDomain>::toString(EWBQDTFDomain::DISTANCE));
    }

private:
    enum class Field { START, STOP, CENTER, SPAN, VF };

    // Null without a view.
    ZChart::WBQ::Config::WBQConfigDTF* dtfConfig() const
    {
        auto* chart_config = this->chartConfig();
        return chart_config ? chart_config->getDTFConfig() : nullptr;
    }

    void writeField(Field field, double value)
    {
        ZChart::WBQ::Config::WBQConfigDTF* dtf = dtfConfig();
        if (!dtf)
            return;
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

    void submitField(Field field, Components::ClampedLineEdit* edit)
    {
        if (!dtfConfig())
            return;
        // A field left with the mouse submits its text unclamped, with the
        // separator the user typed: read it as the validator does. Text that is
        // no number leaves the value, and the field shows it again.
        double value = 0.0;
        if (edit->readDouble(edit->text(), value))
            writeField(field, value);
        else
            qWarning().noquote() << this->tag() << ">> not a number: " + edit->text();
        loadFromChartView();
    }

    void emitChanged() { this->notifyConfigChanged(Base::ChartType::DTF); }

    QGridLayout* _grid = nullptr;
    QLabel* _l_title = nullptr;
    QLabel* _l_start = nullptr;
    QLabel* _l_stop = nullptr;
    QLabel* _l_center = nullptr;
    QLabel* _l_span = nullptr;
    QLabel* _l_domain = nullptr;
    QLabel* _l_vf = nullptr;
    QLabel* _l_units[4] = {nullptr, nullptr, nullptr, nullptr};
    Components::ClampedLineEdit* _le_start = nullptr;
    Components::ClampedLineEdit* _le_stop = nullptr;
    Components::ClampedLineEdit* _le_center = nullptr;
    Components::ClampedLineEdit* _le_span = nullptr;
    Components::ClampedLineEdit* _le_vf = nullptr;
    QComboBox* _comb_domain = nullptr;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
