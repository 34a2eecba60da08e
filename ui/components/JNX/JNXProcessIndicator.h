#pragma once

#include "ui/components/AProcessIndicator.h"

namespace ZData::JNX {
class SJNXCalibration;
class SJNXDataScan;
} // namespace ZData::JNX

namespace Ui::Components::JNX {

// The process indicator on the JNX services; it also shows a calibration
// being written into the instrument.
class JNXProcessIndicator : public Ui::Components::AProcessIndicator {
    Q_OBJECT
public:
    JNXProcessIndicator(ZData::JNX::SJNXCalibration* calibration, ZData::JNX::SJNXDataScan* data_scan,
                        QWidget* parent);
    ~JNXProcessIndicator() override;
};

} // namespace Ui::Components::JNX
