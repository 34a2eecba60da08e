#pragma once

#include "core/common/ITaggable.h"

#include <QString>

namespace ZCore {
class ZSettings;
}

namespace ZData {
namespace WBQ {
namespace CAL {

// Where calibration files of the active device class live on disk, and the
// table that remembers, per device, the calibration file used last:
//   <app data>/calibs/<class code>/calib_table.yaml
//   <app data>/calibs/<class code>/<device id>/autosave.cbinx
// The store never reads, writes or deletes calibration files itself.
class WBQCalibStore : public ZCore::ITaggable {
public:
    // Computes the root directory from the active device class and creates it.
    WBQCalibStore();
    ~WBQCalibStore() override;

    WBQCalibStore(const WBQCalibStore&) = delete;
    WBQCalibStore& operator=(const WBQCalibStore&) = delete;

    QString tag() const override;

    // Sets and creates the device directory and the autosave path. The id
    // comes from the instrument and names a directory: an id that could
    // leave the root (see isSafeDeviceId) is refused, and both paths are then
    // emptied so that nothing is saved for the previous device by mistake.
    // True when the device directory exists afterwards.
    bool setDevice(const QString& deviceId);

    // (Re)opens the table, stamps "desc" and writes the file. A table that
    // does not parse is kept aside by ZSettings and replaced by a fresh one.
    void loadTable();

    // The table document (owned by the store); null before loadTable().
    ZCore::ZSettings* calibTable() const;

    // The last used calibration file recorded for the device, or an empty
    // text when none is recorded or the entry cannot be used: the entry must
    // be a scalar holding an absolute path, and when something exists at that
    // path it must be a regular file (a FIFO or a device would block or never
    // end the read). A missing file is returned as recorded: the caller's
    // retries and removal of the entry deal with it.
    QString lastUsedCalibFile(const QString& deviceId) const;
    // Records the path (made absolute; an empty path empties the entry) for
    // the device and writes the table at once. False when the id is refused,
    // there is no table, or the table file could not be written.
    bool setLastUsedCalibFile(const QString& deviceId, const QString& path);

    // "<app data>/calibs/<class code>"; the kit holder keeps its standards
    // directory inside it.
    QString getRootDir() const;
    QString getCalibDir() const;
    QString getAutosaveFile() const;

    // True when the id can name a directory inside the root and a key of the
    // table: 1 to 64 characters out of ASCII letters, digits, '-', '_' and
    // '.', beginning with a letter or a digit (so never "." or ".."), and not
    // the table's own "desc" key. Instruments report ids such as "1-2-3".
    static bool isSafeDeviceId(const QString& deviceId);

protected:
    // No device: both device paths emptied.
    void clearDevice();

private:
    void initDirs();
    bool tableIsBound() const;

    ZCore::ZSettings* _calib_table = nullptr;
    const QString _calibs_dir_name;
    const QString _calib_table_name;
    const QString _autosave_name;
    QString _root_dir;
    QString _table_path;
    QString _device_dir;
    QString _autosave_file;
};

} // namespace CAL
} // namespace WBQ
} // namespace ZData
