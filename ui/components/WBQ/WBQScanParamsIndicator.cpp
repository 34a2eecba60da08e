#include "WBQScanParamsIndicator.h"

#include "core/common/ZAssert.h"
#include "core/common/ZMath.h"
#include "core/common/modules/UI.h"
#include "core/managers/MDevice.h"
#include "core/managers/MLocalization.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>

namespace Ui::Components::WBQ {

namespace {

ZData::WBQ::DS::WBQRangeSliced* rangeOf(ZData::WBQ::SWBQDataScan* data_scan)
{
    return data_scan ? data_scan->getRangeSliced() : nullptr;
}

} // namespace

WBQScanParamsIndicator::WBQScanParamsIndicator(ZData::WBQ::SWBQCalibration* calibration,
                                               ZData::WBQ::SWBQDataScan* data_scan,
                                               ZData::WBQ::SWBQDeviceParams* device_params, QWidget* parent)
    : QWidget(parent)
    , _wbq_calib(calibration)
    , _wbq_ds(data_scan)
    , _wbq_dp(device_params)
    , _wbq_ds_range(rangeOf(data_scan))
    , _font(QFontDatabase::systemFont(QFontDatabase::GeneralFont))
{
    Z_ASSERT_PTR(_wbq_calib);
    Z_ASSERT_PTR(_wbq_ds);
    Z_ASSERT_PTR(_wbq_dp);
    Z_ASSERT_PTR(_wbq_ds_range);
    _font.setStyleHint(QFont::Serif, QFont::PreferDefault);
    _font.setPointSize(14);
    buildWidgets();
    initConnections();
}

WBQScanParamsIndicator::~WBQScanParamsIndicator()
{
    for (QLabel* label : _labels)
        delete label;
}

QLabel* WBQScanParamsIndicator::createLabel(const QColor& color)
{
    auto* label = new QLabel();
    label->setFont(_font);
    ZCore::UtilityModules::UI::setTextColorStyle(label, color);
    layout()->addWidget(label);
    return label;
}

void WBQScanParamsIndicator::buildWidgets()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = START_CAPTION; i <= SEPARATOR; ++i)
        _labels[i] = createLabel(Qt::white);
    _labels[SEPARATOR]->setText(QStringLiteral(" | "));
    _labels[EL_DELAY_MARK] = createLabel(Qt::red);
}

void WBQScanParamsIndicator::initConnections()
{
    using namespace ZData::WBQ;
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &WBQScanParamsIndicator::slotLangLoaded);
    connect(ZData::MDevice::instance(), &ZData::MDevice::signalGotDeviceParam, this,
            &WBQScanParamsIndicator::slotGotDeviceParams);
    if (_wbq_ds_range)
        connect(_wbq_ds_range, &DS::WBQRangeSliced::signalUpdated, this, &WBQScanParamsIndicator::slotRangeUpdated);
    if (_wbq_calib) {
        connect(_wbq_calib, &SWBQCalibration::signalChangedBandwidthIdx, this,
                &WBQScanParamsIndicator::slotChangedBandwidthIdx);
    }
    if (_wbq_ds) {
        connect(_wbq_ds, &SWBQDataScan::signalChangedPostProcess, this,
                &WBQScanParamsIndicator::slotScanChangedPostProcess);
        connect(_wbq_ds, &SWBQDataScan::signalChangedElDelayValue, this,
                &WBQScanParamsIndicator::slotChangedElDelayValue);
    }
}

QString WBQScanParamsIndicator::text() const
{
    QString out;
    for (const QLabel* label : _labels) {
        if (!label->isHidden())
            out += label->text();
    }
    return out;
}

void WBQScanParamsIndicator::slotLangLoaded()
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

void WBQScanParamsIndicator::slotRangeUpdated()
{
    updateRange();
}

void WBQScanParamsIndicator::slotChangedBandwidthIdx()
{
    updateBandwidth();
}

void WBQScanParamsIndicator::slotGotDeviceParams(ZData::EDeviceOptions option)
{
    if (option == ZData::EDeviceOptions::BANDWIDTH)
        updateBandwidth();
}

void WBQScanParamsIndicator::slotScanChangedPostProcess(ZData::WBQ::EWBQScanPP changing_pp)
{
    if (changing_pp == ZData::WBQ::EWBQScanPP::EL_DELAY)
        updateElDelay();
}

void WBQScanParamsIndicator::slotChangedElDelayValue()
{
    updateElDelay();
}

void WBQScanParamsIndicator::updateRange()
{
    QLabel* target_label_value = _labels[POINTS_VALUE];
    if (!Z_ASSERT_PTR(_wbq_ds_range) || !Z_ASSERT_PTR(target_label_value))
        return;
    setFrequencyText(_labels[START_VALUE], _wbq_ds_range->getStart().hz());
    setFrequencyText(_labels[STOP_VALUE], _wbq_ds_range->getStop().hz());
    target_label_value->setText(QString::number(_wbq_ds_range->getPoints()));
}

void WBQScanParamsIndicator::updateBandwidth()
{
    if (!_wbq_dp || !_wbq_calib)
        return;
    const QVector<float>& bandwidths = _wbq_dp->getBandwidths();
    const int index = _wbq_calib->getBandwidthIdx();
    // An index the device's list does not have shows nothing new.
    if (index >= bandwidths.size())
        return;
    setFrequencyText(_labels[BW_VALUE], double(bandwidths.at(index)));
}

void WBQScanParamsIndicator::updateElDelay()
{
    if (!_wbq_ds)
        return;
    const bool shown = _wbq_ds->isElDelayApplied() && _wbq_ds->getElDelayValue() != 0;
    _labels[SEPARATOR]->setVisible(shown);
    _labels[EL_DELAY_MARK]->setVisible(shown);
}

QString WBQScanParamsIndicator::frequencyText(double hz)
{
    using namespace ZCore::UtilityModules;
    double mantissa = 0.0;
    const QString prefix = ZMath::unitPrefix(hz, mantissa);
    const double cut = ZMath::roundDown(mantissa, 2);
    return QString::number(cut, 'g', 6) + QLatin1Char(' ') + prefix
           + ZCore::LM::TranslateRegistry::instance()->text(ZCore::LM::TranslateRegistry::UNITS_HERTZ);
}

void WBQScanParamsIndicator::setFrequencyText(QLabel* target_label_value, double hz)
{
    if (!Z_ASSERT_PTR(target_label_value))
        return;
    target_label_value->setText(frequencyText(hz));
}

} // namespace Ui::Components::WBQ
