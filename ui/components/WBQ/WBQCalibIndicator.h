#pragma once

#include "ui/components/ACalibIndicator.h"

namespace ZData::WBQ {
class SWBQCalibration;
class SWBQDataScan;
} // namespace ZData::WBQ

namespace Ui::Components::WBQ {

// The calibration letters of a two-port calibration: "SOL+T", the
// reflection letters and the through letter coloured by their own ranges.
class WBQCalibIndicator : public Ui::Components::ACalibIndicator {
    Q_OBJECT
public:
    WBQCalibIndicator(ZData::WBQ::SWBQCalibration* calibration, ZData::WBQ::SWBQDataScan* data_scan,
                      QMainWindow* main_window);
    ~WBQCalibIndicator() override;

protected:
    void updateCalibText() override;

private:
    ZData::WBQ::SWBQCalibration* const _wbq_calib;
    ZData::WBQ::SWBQDataScan* const _wbq_ds;
};

} // namespace Ui::Components::WBQ
