#pragma once

#include "core/services/WBQ/cal/IWBQCalibFormatStrat.h"
#include "core/services/abstract/cal/TCalibFormatter.h"

#include <QString>

namespace ZData {
namespace WBQ {

class SWBQCalibration;
class SWBQDataScan;

namespace CAL {

class WBQCalibAdjust;
class WBQCalibData;

// Loads calibration files and saves the current calibration, choosing the
// layout by the file suffix: "cbinx" (read and written) or "cbin" (read
// only). The file is opened before its suffix is checked, and an unknown
// suffix is told by itself.
class WBQCalibFormatter
    : public ZData::Abstract::CAL::TCalibFormatter<IWBQCalibFormatStrat, WBQCalibData, WBQCalibAdjust> {
public:
    // Neither service is owned; both are required.
    WBQCalibFormatter(SWBQCalibration* wbq_calib, SWBQDataScan* wbq_ds);
    ~WBQCalibFormatter() override;

    QString tag() const override;

    using TCalibFormatter::save;
    // Saves the calibration service's current calibration with its kit.
    bool save(const QString& path);

private:
    SWBQCalibration* _wbq_calib;
    SWBQDataScan* _wbq_ds;
};

} // namespace CAL
} // namespace WBQ
} // namespace ZData
