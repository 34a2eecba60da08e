#pragma once

#include "ui/components/ACalibIndicator.h"

namespace ZData::JNX {
class SJNXCalibration;
class SJNXDataScan;
} // namespace ZData::JNX

namespace Ui::Components::JNX {

// The calibration letters of a one-port calibration ("SOL"), coloured by
// its one range.
class JNXCalibIndicator : public Ui::Components::ACalibIndicator {
    Q_OBJECT
public:
    JNXCalibIndicator(ZData::JNX::SJNXCalibration* calibration, ZData::JNX::SJNXDataScan* data_scan,
                      QMainWindow* main_window);
    ~JNXCalibIndicator() override;

protected:
    void updateCalibText() override;

private:
    ZData::JNX::SJNXCalibration* const _jnx_calib;
    ZData::JNX::SJNXDataScan* const _jnx_ds;
};

} // namespace Ui::Components::JNX
