#pragma once

#include "core/common/EDeviceOptions.h"
#include "core/services/WBQ/EWBQScanPP.h"

#include <QFont>
#include <QWidget>

class QLabel;

namespace ZData::WBQ {
class SWBQCalibration;
class SWBQDataScan;
class SWBQDeviceParams;
namespace DS {
class WBQRangeSliced;
}
} // namespace ZData::WBQ

namespace Ui::Components::WBQ {

// One status-bar line of the sweep settings: start, stop, points and
// bandwidth, and a red "ED" while an electrical delay is applied.
class WBQScanParamsIndicator : public QWidget {
    Q_OBJECT
public:
    enum ELabel : int {
        START_CAPTION,
        START_VALUE,
        STOP_CAPTION,
        STOP_VALUE,
        POINTS_CAPTION,
        POINTS_VALUE,
        BW_CAPTION,
        BW_VALUE,
        SEPARATOR,
        EL_DELAY_MARK,
        LABELS_COUNT,
    };

    WBQScanParamsIndicator(ZData::WBQ::SWBQCalibration* calibration, ZData::WBQ::SWBQDataScan* data_scan,
                           ZData::WBQ::SWBQDeviceParams* device_params, QWidget* parent);
    ~WBQScanParamsIndicator() override;

    const QLabel* label(ELabel which) const { return _labels[which]; }
    // The labels' texts in a row, as the status bar shows them.
    QString text() const;

    // "<mantissa cut to two decimals> <prefix>Hz", as "8.8 GHz".
    static QString frequencyText(double hz);

private slots:
    void slotLangLoaded();
    void slotRangeUpdated();
    void slotChangedBandwidthIdx();
    void slotGotDeviceParams(ZData::EDeviceOptions option);
    void slotScanChangedPostProcess(ZData::WBQ::EWBQScanPP changing_pp);
    void slotChangedElDelayValue();

private:
    void buildWidgets();
    QLabel* createLabel(const QColor& color);
    void initConnections();
    void updateRange();
    void updateBandwidth();
    void updateElDelay();
    void setFrequencyText(QLabel* target_label_value, double hz);

    ZData::WBQ::SWBQCalibration* const _wbq_calib;
    ZData::WBQ::SWBQDataScan* const _wbq_ds;
    ZData::WBQ::SWBQDeviceParams* const _wbq_dp;
    ZData::WBQ::DS::WBQRangeSliced* const _wbq_ds_range;
    QFont _font;
    QLabel* _labels[LABELS_COUNT] = {};
};

} // namespace Ui::Components::WBQ
