/*
 * Builds the directory and file paths for calibration files from the device class and device id,
 * and keeps a table that maps a device id to the path of its last used file. The constructor fixes
 * the root and table paths. loadTable() must run before entries can be read or recorded, while
 * setDevice() works without the table. The id serves both as directory name and as table key, so
 * the methods that take one check it with isSafeDeviceId() first.
 */
#include "WBQCalibStore.h"

#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/common/ZConstants.h"
#include "core/common/modules/Path.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/stm/ZSettings.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ZData {
namespace WBQ {
namespace CAL {

namespace Path = ZCore::UtilityModules::Path;
namespace Constants = ZCore::Constants;

namespace {

// Sits at the same level of the table as the device ids, which is why isSafeDeviceId() refuses
// this word as an id.
const QString kDescKey = QStringLiteral("desc");
const QString kDescText = QStringLiteral("device_id = path of last used calib file");
constexpr int kMaxDeviceIdLength = 64;

// Outside input goes into log lines without its control characters, so it
// cannot fake further log lines.
QString printable(const QString& text)
{
    QString shown = text;
    for (QChar& c : shown) {
        // Line breaks are not printable either, so a text of several lines becomes one. The
        // replacement is one for one, so the length stays as it was.
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    return shown;
}

} // namespace

WBQCalibStore::WBQCalibStore()
    : _calibs_dir_name(QStringLiteral("calibs"))
    , _calib_table_name(QStringLiteral("calib_table.yaml"))
    , _autosave_name(QStringLiteral("autosave"))
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::CAL::WBQCalibStore::WBQCalibStore..";
    // Reads the name members, so those must be initialised before the constructor body runs. A
    // root directory that cannot be created is only logged; the paths stay set.
    initDirs();
    if (!Path::createDir(_root_dir, QStringLiteral("CALIB_WBQ_DIR")))
        qCritical().noquote() << tag() << QStringLiteral(">> ") + qtTrId("ql_err_calib_cant_create_dirs") + _root_dir;
}

WBQCalibStore::~WBQCalibStore()
{
    // Every change was written when it was made. The store of a service
    // singleton dies with the statics, when the emitter can no longer be
    // trusted, so nothing is written from here.
    if (_calib_table)
        _calib_table->unbindFile();
    delete _calib_table;
}

QString WBQCalibStore::tag() const
{
    static const QString the_tag = QStringLiteral("WBQCalibStore");
    return the_tag;
}

void WBQCalibStore::initDirs()
{
    // The class is read once, at construction. A later change of the active device class does not
    // move the paths of an existing store.
    const QString class_code =
        ZCore::EnumPrinter<ZData::EDeviceClasses>::toString(ZCore::AppConfigurator::instance()->activeDeviceClass());
    _root_dir = QString(Constants::FMT_DIR_SUBDIR_NAME)
                    .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), _calibs_dir_name,
                         class_code);
    _table_path = QString(Constants::FMT_DIR_NAME).arg(_root_dir, _calib_table_name);
    qDebug().noquote() << tag() << ">> ZData::WBQ::CAL::WBQCalibStore::initDirs..";
}

bool WBQCalibStore::setDevice(const QString& deviceId)
{
    if (!isSafeDeviceId(deviceId)) {
        clearDevice();
        qCritical().noquote() << tag()
                              << QStringLiteral(">> ") + qtTrId("ql_err_calib_unsafe_device_id") + printable(deviceId);
        return false;
    }

    // Both paths are set before the directory is created, so they stay filled when creation fails;
    // only a refused id empties them. Id "1-2-3" gives the directory "1-2-3" under the root, with
    // the autosave file inside it.
    _device_dir = QString(Constants::FMT_DIR_NAME).arg(_root_dir, deviceId);
    _autosave_file = QString(Constants::FMT_DIR_NAME_EXT).arg(_device_dir, _autosave_name, Constants::EXT_CALIB);

    if (!Path::createDir(_device_dir, QStringLiteral("CALIB_") + deviceId)) {
        qCritical().noquote() << tag()
                              << QStringLiteral(">> ") + qtTrId("ql_err_calib_cant_create_device_dir") + _device_dir;
        return false;
    }
    return true;
}

void WBQCalibStore::loadTable()
{
    // Pointers obtained earlier from calibTable() dangle from here on and must be fetched again.
    delete _calib_table;
    // Keeps the destructor from deleting the old document a second time should creating the new
    // one throw.
    _calib_table = nullptr;

    if (Path::isFile(_table_path)) {
        // A table that does not parse is moved aside and the document starts
        // empty, bound to the same path; one that cannot be read at all is
        // left alone and the document stays unbound.
        _calib_table = new ZCore::ZSettings(_table_path);
    } else {
        _calib_table = new ZCore::ZSettings();
        _calib_table->setFileName(_table_path);
    }

    _calib_table->setValue(kDescKey, kDescText);
    // Writing at once gives a new table its file on disk, which the check below then looks for.
    _calib_table->flush();

    // An unbound document would take later entries without ever writing them.
    if (!tableIsBound() || !Path::isFile(_table_path))
        qCritical().noquote() << tag()
                              << QStringLiteral(">> ") + qtTrId("ql_err_calib_cant_create_table_file") + _table_path;
}

ZCore::ZSettings* WBQCalibStore::calibTable() const
{
    return _calib_table;
}

QString WBQCalibStore::lastUsedCalibFile(const QString& deviceId) const
{
    if (!Z_ASSERT_PTR(_calib_table) || !isSafeDeviceId(deviceId))
        return QString();

    // The id is a key at the top level, so groups left open by another user of calibTable() are
    // closed before the lookup.
    _calib_table->endAllGroups();
    const QString path = _calib_table->value<QString>(deviceId, QString());
    // Covers both a device without an entry and an entry emptied through setLastUsedCalibFile().
    if (path.isEmpty())
        return QString();

    // Entries are recorded absolute; anything else would depend on the
    // working directory of the moment.
    QString problem;
    // QFileInfo follows symbolic links: a link to a regular file passes the checks below, a link
    // to a directory does not.
    const QFileInfo info(path);
    if (info.isRelative())
        problem = QStringLiteral("not an absolute path");
    else if (info.exists() && !info.isFile())
        problem = QStringLiteral("not a regular file");
    if (!problem.isEmpty()) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> ignored last used calib file of device %1 (%2): %3")
                                    .arg(deviceId, problem, printable(path));
        return QString();
    }
    // Tidies the text only, without looking at the disk: "/a/../b" becomes "/b".
    return QDir::cleanPath(path);
}

bool WBQCalibStore::setLastUsedCalibFile(const QString& deviceId, const QString& path)
{
    if (!Z_ASSERT_PTR(_calib_table))
        return false;
    if (!isSafeDeviceId(deviceId)) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> refused to record last used calib file for device id: ")
                                    + printable(deviceId);
        return false;
    }

    _calib_table->endAllGroups();
    // A relative path is resolved against the working directory of this moment, because
    // lastUsedCalibFile() ignores relative entries.
    _calib_table->setValue(deviceId, path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath());
    // An unbound document is not flushed at all. On false the new entry is still held in memory,
    // and lastUsedCalibFile() returns it until the table is loaded again.
    return tableIsBound() && _calib_table->flush();
}

QString WBQCalibStore::getRootDir() const
{
    return _root_dir;
}

QString WBQCalibStore::getCalibDir() const
{
    return _device_dir;
}

QString WBQCalibStore::getAutosaveFile() const
{
    return _autosave_file;
}

bool WBQCalibStore::isSafeDeviceId(const QString& deviceId)
{
    // The comparison with the reserved key is case-sensitive, so "Desc" is accepted as an id.
    if (deviceId.isEmpty() || deviceId.size() > kMaxDeviceIdLength || deviceId == kDescKey)
        return false;
    for (int i = 0; i < deviceId.size(); ++i) {
        const QChar c = deviceId.at(i);
        // isLetterOrNumber() alone would also accept letters and digits of other scripts; the
        // bound keeps only the ASCII ones.
        const bool alnum = c.unicode() < 0x80 && c.isLetterOrNumber();
        if (alnum)
            continue;
        // Punctuation is refused in first place, which rules out ".." and hidden names, but "1..2"
        // passes: without a separator it is still a single directory name.
        if (i == 0 || (c != QLatin1Char('-') && c != QLatin1Char('_') && c != QLatin1Char('.')))
            return false;
    }
    return true;
}

void WBQCalibStore::clearDevice()
{
    // The root, the table and its entries do not depend on the current device and stay.
    _device_dir.clear();
    _autosave_file.clear();
}

bool WBQCalibStore::tableIsBound() const
{
    // A document that could not be tied to the table file reports another file name, so having a
    // document is not enough to count as bound.
    return _calib_table && _calib_table->fileName() == _table_path;
}

} // namespace CAL
} // namespace WBQ
} // namespace ZData
