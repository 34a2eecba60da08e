#include "JNXCalibFormatter.h"

#include "JNXCalibAdjust.h"
#include "JNXCalibData.h"
#include "core/common/ZAssert.h"
#include "core/common/ZConstants.h"
#include "core/common/modules/Dialogs.h"
#include "core/common/modules/Path.h"
#include "core/common/modules/SafeWrite.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/cal/formats/JNXCalibFormatStratBin.h"
#include "core/services/JNX/cal/formats/JNXCalibFormatStratOldBin.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ZData {
namespace JNX {
namespace CAL {

namespace Path = ZCore::UtilityModules::Path;

JNXCalibFormatter::JNXCalibFormatter(SJNXCalibration* jnx_calib, SJNXDataScan* jnx_ds)
    : _jnx_calib(jnx_calib)
    , _jnx_ds(jnx_ds)
{
    Z_ASSERT_PTR(_jnx_calib);
    Z_ASSERT_PTR(_jnx_ds);
    _strats.insert(ZCore::Constants::EXT_CALIB, new Formats::JNXCalibFormatStratBin());
    _strats.insert(ZCore::Constants::EXT_CALIB_OLD, new Formats::JNXCalibFormatStratOldBin());
}

JNXCalibFormatter::~JNXCalibFormatter()
{
    qDeleteAll(_strats);
}

QString JNXCalibFormatter::tag() const
{
    static const QString the_tag = QStringLiteral("JNXCalibFormatter");
    return the_tag;
}

JNXCalibData* JNXCalibFormatter::load(const QString& path)
{
    // The layout is known before anything is opened.
    IJNXCalibFormatStrat* strat = findStrategy(path);
    if (!strat) {
        report(qtTrId("ql_err_calib_open_unsupported_file_format") + path);
        return nullptr;
    }
    // Only regular files: opening a FIFO would block the GUI thread, and a
    // device would never end.
    const QFileInfo info(path);
    QFile file(path);
    if ((info.exists() && !info.isFile()) || !file.open(QIODevice::ReadOnly)) {
        report(qtTrId("ql_err_calib_cant_open_file").arg(path));
        return nullptr;
    }
    if (file.size() > MAX_FILE_BYTES) {
        report(qtTrId("ql_err_calib_file_too_large").arg(path, QString::number(MAX_FILE_BYTES)));
        return nullptr;
    }
    qInfo().noquote() << tag() << ">> loading calibration data from: " + path;
    return strat->read(&file);
}

bool JNXCalibFormatter::save(const QString& path)
{
    if (!Z_ASSERT_PTR(_jnx_calib))
        return false;
    return save(path, _jnx_calib->getCalibData(), _jnx_calib->getCalibAdjust());
}

bool JNXCalibFormatter::save(const QString& path, JNXCalibData* calib_data, const JNXCalibAdjust* calib_adjust)
{
    IJNXCalibFormatStrat* strat = findStrategy(path);
    if (!strat) {
        report(qtTrId("ql_err_calib_save_unsupported_file_format") + path);
        return false;
    }
    if (!Z_ASSERT_PTR(calib_data))
        return false;

    // Written beside the file and renamed over it only once complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        report(qtTrId("ql_err_calib_cant_create_file").arg(path));
        return false;
    }
    qInfo().noquote() << tag() << ">> saving calibration data to: " + path;

    const QString old_description = calib_data->getDescription();
    const QString kit_file = calib_adjust ? calib_adjust->getKitName() : QString();
    calib_data->setDescription(kit_file.isEmpty() ? QString() : Path::baseName(kit_file));

    // A layout that refuses to write reports that itself; a failed write
    // (a full disk) shows as the file's error.
    const bool written = strat->write(&file, calib_data);
    const bool write_failed = file.error() != QFileDevice::NoError;
    QString error;
    if (!written && !write_failed) {
        ZCore::UtilityModules::SafeWrite::discard(file);
    } else if (!ZCore::UtilityModules::SafeWrite::commit(file, error)) {
        qWarning().noquote() << tag() << ">> failed to write calibration file: " + path + " (" + error + ")";
        report(qtTrId("ql_err_calib_cant_create_file").arg(path));
    } else {
        return true;
    }
    calib_data->setDescription(old_description);
    return false;
}

IJNXCalibFormatStrat* JNXCalibFormatter::findStrategy(const QString& path) const
{
    return _strats.value(Path::suffix(path), nullptr);
}

void JNXCalibFormatter::report(const QString& message) const
{
    ZCore::UtilityModules::Dialogs::warning(tag() + QStringLiteral(" >> ") + message);
}

} // namespace CAL
} // namespace JNX
} // namespace ZData
