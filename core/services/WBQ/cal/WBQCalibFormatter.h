#pragma once

#include "core/common/ITaggable.h"

#include <QHash>
#include <QString>

namespace ZData {
namespace WBQ {

class SWBQCalibration;
class SWBQDataScan;

namespace CAL {

class IWBQCalibFormatStrat;
class WBQCalibAdjust;
class WBQCalibData;

// Loads calibration files and saves the current calibration, choosing the
// layout by the file suffix: "cbinx" (read and written) or "cbin" (read
// only). Refusals the user must see go to a warning box.
class WBQCalibFormatter : public ZCore::ITaggable {
public:
    // Both layouts take about 40 KB; a larger file is refused before it is
    // read.
    static constexpr qint64 MAX_FILE_BYTES = 4 * 1024 * 1024;

    // Neither service is owned; both are required.
    WBQCalibFormatter(SWBQCalibration* wbq_calib, SWBQDataScan* wbq_ds);
    ~WBQCalibFormatter() override;

    WBQCalibFormatter(const WBQCalibFormatter&) = delete;
    WBQCalibFormatter& operator=(const WBQCalibFormatter&) = delete;

    QString tag() const override;

    // A new calibration owned by the caller, or null when the file cannot be
    // opened, is no regular file, has an unknown suffix, is larger than
    // MAX_FILE_BYTES or is refused. Those failures are told to the user
    // unless report_failure is false.
    WBQCalibData* load(const QString& path, bool report_failure = true);
    // Saves the calibration service's current calibration with its kit.
    bool save(const QString& path);
    // Saves the calibration, its description set to the base name of the kit
    // file in use (empty without one). The layout is chosen before the file is
    // touched and the file is replaced only by a complete write, so a refused
    // or failed save leaves an existing file (and the description) as it was.
    bool save(const QString& path, WBQCalibData* calib_data, const WBQCalibAdjust* calib_adjust);
    // The strategy of the path's suffix (case-sensitive), or null.
    IWBQCalibFormatStrat* findStrategy(const QString& path) const;

private:
    void report(const QString& message) const;

    SWBQCalibration* _wbq_calib;
    SWBQDataScan* _wbq_ds;
    QHash<QString, IWBQCalibFormatStrat*> _strats;
};

} // namespace CAL
} // namespace WBQ
} // namespace ZData
