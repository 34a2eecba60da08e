#pragma once

#include "ui/components/AProcessIndicator.h"

namespace ZData::WBQ {
class SWBQCalibration;
class SWBQDataScan;
} // namespace ZData::WBQ

namespace Ui::Components::WBQ {

// The process indicator on the WBQ services.
class WBQProcessIndicator : public Ui::Components::AProcessIndicator {
    Q_OBJECT
public:
    WBQProcessIndicator(ZData::WBQ::SWBQCalibration* calibration, ZData::WBQ::SWBQDataScan* data_scan,
                        QWidget* parent);
    ~WBQProcessIndicator() override;
};

} // namespace Ui::Components::WBQ
