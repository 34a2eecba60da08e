#pragma once

#include "core/common/ITaggable.h"

#include <QHash>
#include <QString>

namespace ZData {
namespace JNX {

class SJNXCalibration;
class SJNXDataScan;

namespace CAL {

class IJNXCalibFormatStrat;
class JNXCalibAdjust;
class JNXCalibData;

// Loads one-port calibration files and saves the current calibration,
// choosing the layout by the file suffix: "cbinx" (read and written) or
// "cbin" (read only). Refusals the user must see go to a warning box.
class JNXCalibFormatter : public ZCore::ITaggable {
public:
    // A calibration file takes about 30 KB; a larger file is refused before
    // it is read.
    static constexpr qint64 MAX_FILE_BYTES = 4 * 1024 * 1024;

    // Neither service is owned; both are required.
    JNXCalibFormatter(SJNXCalibration* jnx_calib, SJNXDataScan* jnx_ds);
    ~JNXCalibFormatter() override;

    JNXCalibFormatter(const JNXCalibFormatter&) = delete;
    JNXCalibFormatter& operator=(const JNXCalibFormatter&) = delete;

    QString tag() const override;

    // A new calibration owned by the caller, or null (told to the user) when
    // the file has an unknown suffix, cannot be opened, is no regular file,
    // is too large or is refused by its layout.
    JNXCalibData* load(const QString& path);
    // Saves the calibration service's current calibration with its kit.
    bool save(const QString& path);
    // Saves the calibration, its description set to the base name of the kit
    // file in use (empty without one). The layout is chosen before the file
    // is touched and the file is replaced only by a complete write, so a
    // refused or failed save leaves an existing file as it was.
    bool save(const QString& path, JNXCalibData* calib_data, const JNXCalibAdjust* calib_adjust);
    // The strategy of the path's suffix (case-sensitive), or null.
    IJNXCalibFormatStrat* findStrategy(const QString& path) const;

private:
    void report(const QString& message) const;

    SJNXCalibration* _jnx_calib;
    SJNXDataScan* _jnx_ds;
    QHash<QString, IJNXCalibFormatStrat*> _strats;
};

} // namespace CAL
} // namespace JNX
} // namespace ZData
