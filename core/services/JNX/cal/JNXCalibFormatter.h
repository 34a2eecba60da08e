#pragma once

#include "core/services/JNX/cal/IJNXCalibFormatStrat.h"
#include "core/services/abstract/cal/TCalibFormatter.h"

#include <QString>

namespace ZData {
namespace JNX {

class SJNXCalibration;
class SJNXDataScan;

namespace CAL {

class JNXCalibAdjust;
class JNXCalibData;

// Loads one-port calibration files and saves the current calibration,
// choosing the layout by the file suffix: "cbinx" (read and written) or
// "cbin" (read only). The suffix is checked before a file is opened, and an
// unknown one is told with the whole path.
class JNXCalibFormatter
    : public ZData::Abstract::CAL::TCalibFormatter<IJNXCalibFormatStrat, JNXCalibData, JNXCalibAdjust> {
public:
    // Neither service is owned; both are required.
    JNXCalibFormatter(SJNXCalibration* jnx_calib, SJNXDataScan* jnx_ds);
    ~JNXCalibFormatter() override;

    QString tag() const override;

    using TCalibFormatter::save;
    // Saves the calibration service's current calibration with its kit.
    bool save(const QString& path);

private:
    SJNXCalibration* _jnx_calib;
    SJNXDataScan* _jnx_ds;
};

} // namespace CAL
} // namespace JNX
} // namespace ZData
