#include "AScanParamsIndicator.h"

#include "core/common/ZAssert.h"
#include "core/common/ZMath.h"
#include "core/common/modules/UI.h"
#include "core/managers/MDevice.h"
#include "core/managers/MLocalization.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/services/abstract/ARangeSliced.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>

namespace Ui::Components {

AScanParamsIndicator::AScanParamsIndicator(ZData::Abstract::ARangeSliced* scan_range, QWidget* parent)
    : QWidget(parent)
    , _scan_range(scan_range)
    , _font(QFontDatabase::systemFont(QFontDatabase::GeneralFont))
{
    _font.setStyleHint(QFont::Serif, QFont::PreferDefault);
    _font.setPointSize(14);
    buildWidgets();
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &AScanParamsIndicator::slotLangLoaded);
    connect(ZData::MDevice::instance(), &ZData::MDevice::signalGotDeviceParam, this,
            &AScanParamsIndicator::slotGotDeviceParams);
    if (_scan_range)
        connect(_scan_range, &ZData::Abstract::ARangeSliced::signalUpdated, this,
                &AScanParamsIndicator::slotRangeUpdated);
}

AScanParamsIndicator::~AScanParamsIndicator()
{
    for (QLabel* label : _labels)
        delete label;
}

QLabel* AScanParamsIndicator::createLabel(const QColor& color)
{
    auto* label = new QLabel();
    label->setFont(_font);
    ZCore::UtilityModules::UI::setTextColorStyle(label, color);
    layout()->addWidget(label);
    return label;
}

void AScanParamsIndicator::buildWidgets()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = START_CAPTION; i <= SEPARATOR; ++i)
        _labels[i] = createLabel(Qt::white);
    _labels[SEPARATOR]->setText(QStringLiteral(" | "));
    _labels[EL_DELAY_MARK] = createLabel(Qt::red);
}

QString AScanParamsIndicator::text() const
{
    QString out;
    for (const QLabel* label : _labels) {
        if (!label->isHidden())
            out += label->text();
    }
    return out;
}

void AScanParamsIndicator::slotLangLoaded()
{
    using ZCore::UtilityModules::UI::prependLabelText;
    _labels[START_CAPTION]->setText(qtTrId("ql_pscan_params_indicator_start"));
    _labels[STOP_CAPTION]->setText(qtTrId("ql_pscan_params_indicator_stop"));
    prependLabelText(_labels[STOP_CAPTION], QStringLiteral(" "));
    _labels[POINTS_CAPTION]->setText(qtTrId("ql_pscan_params_indicator_points"));
    prependLabelText(_labels[POINTS_CAPTION], QStringLiteral(" "));
    _labels[BW_CAPTION]->setText(qtTrId("ql_pscan_params_indicator_bw"));
    prependLabelText(_labels[BW_CAPTION], QStringLiteral(" "));
    _labels[EL_DELAY_MARK]->setText(qtTrId("ql_pscan_params_indicator_ed"));
    updateRange();
    updateBandwidth();
}

void AScanParamsIndicator::slotRangeUpdated()
{
    updateRange();
}

void AScanParamsIndicator::slotChangedBandwidthIdx()
{
    updateBandwidth();
}

void AScanParamsIndicator::slotGotDeviceParams(ZData::EDeviceOptions option)
{
    if (option == ZData::EDeviceOptions::BANDWIDTH)
        updateBandwidth();
}

void AScanParamsIndicator::slotChangedElDelayValue()
{
    updateElDelay();
}

void AScanParamsIndicator::updateRange()
{
    QLabel* target_label_value = _labels[POINTS_VALUE];
    if (!Z_ASSERT_PTR(_scan_range) || !Z_ASSERT_PTR(target_label_value))
        return;
    setFrequencyText(_labels[START_VALUE], _scan_range->getStart().hz());
    setFrequencyText(_labels[STOP_VALUE], _scan_range->getStop().hz());
    target_label_value->setText(QString::number(_scan_range->getPoints()));
}

void AScanParamsIndicator::updateBandwidth()
{
    const QVector<float> list = bandwidths();
    const int index = bandwidthIdx();
    // An index the device's list does not have shows nothing new.
    if (index < 0 || index >= list.size())
        return;
    setFrequencyText(_labels[BW_VALUE], double(list.at(index)));
}

void AScanParamsIndicator::updateElDelay()
{
    const bool shown = isElDelayShown();
    _labels[SEPARATOR]->setVisible(shown);
    _labels[EL_DELAY_MARK]->setVisible(shown);
}

QString AScanParamsIndicator::frequencyText(double hz)
{
    using namespace ZCore::UtilityModules;
    double mantissa = 0.0;
    const QString prefix = ZMath::unitPrefix(hz, mantissa);
    const double cut = ZMath::roundDown(mantissa, 2);
    return QString::number(cut, 'g', 6) + QLatin1Char(' ') + prefix
           + ZCore::LM::TranslateRegistry::instance()->text(ZCore::LM::TranslateRegistry::UNITS_HERTZ);
}

void AScanParamsIndicator::setFrequencyText(QLabel* target_label_value, double hz)
{
    if (!Z_ASSERT_PTR(target_label_value))
        return;
    target_label_value->setText(frequencyText(hz));
}

} // namespace Ui::Components
