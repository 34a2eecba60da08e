#include "WBQCalibFormatter.h"

#include "core/common/ZAssert.h"
#include "core/common/ZConstants.h"
#include "core/common/modules/Dialogs.h"
#include "core/common/modules/Path.h"
#include "core/common/modules/SafeWrite.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/cal/WBQCalibAdjust.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/formats/WBQCalibFormatStratBin.h"
#include "core/services/WBQ/cal/formats/WBQCalibFormatStratOldBin.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ZData {
namespace WBQ {
namespace CAL {

namespace Path = ZCore::UtilityModules::Path;

WBQCalibFormatter::WBQCalibFormatter(SWBQCalibration* wbq_calib, SWBQDataScan* wbq_ds)
    : _wbq_calib(wbq_calib)
    , _wbq_ds(wbq_ds)
{
    // Loading and saving do not use the data scan; it stays a required link
    // of the formatter.

    Z_ASSERT_PTR(_wbq_calib);
    Z_ASSERT_PTR(_wbq_ds);

    _strats.insert(ZCore::Constants::EXT_CALIB, new Formats::WBQCalibFormatStratBin());
    _strats.insert(ZCore::Constants::EXT_CALIB_OLD, new Formats::WBQCalibFormatStratOldBin());
}

WBQCalibFormatter::~WBQCalibFormatter()
{
    qDeleteAll(_strats);
}

QString WBQCalibFormatter::tag() const
{
    static const QString the_tag = QStringLiteral("WBQCalibFormatter");
    return the_tag;
}

WBQCalibData* WBQCalibFormatter::load(const QString& path, bool report_failure)
{
    const auto fail = [this, report_failure](const QString& message) {
        if (report_failure)
            report(message);
        else
            qWarning().noquote() << tag() << ">> " + message;
    };
    // Only regular files: opening a FIFO would block the GUI thread, and a
    // device would never end.
    const QFileInfo info(path);
    QFile file(path);
    if ((info.exists() && !info.isFile()) || !file.open(QIODevice::ReadOnly)) {
        fail(qtTrId("ql_err_calib_cant_open_file").arg(path));
        return nullptr;
    }
    IWBQCalibFormatStrat* strat = findStrategy(path);
    if (!strat) {
        fail(qtTrId("ql_err_calib_open_unsupported_file_format") + Path::suffix(path));
        return nullptr;
    }
    if (file.size() > MAX_FILE_BYTES) {
        fail(qtTrId("ql_err_calib_file_too_large").arg(path, QString::number(MAX_FILE_BYTES)));
        return nullptr;
    }
    qInfo().noquote() << tag() << ">> loading calibration data from: " + path;
    return strat->read(&file);
}

bool WBQCalibFormatter::save(const QString& path)
{
    if (!Z_ASSERT_PTR(_wbq_calib))
        return false;
    return save(path, _wbq_calib->getCalibData(), _wbq_calib->getCalibAdjust());
}

bool WBQCalibFormatter::save(const QString& path, WBQCalibData* calib_data, const WBQCalibAdjust* calib_adjust)
{
    IWBQCalibFormatStrat* strat = findStrategy(path);
    if (!strat) {
        report(qtTrId("ql_err_calib_save_unsupported_file_format") + Path::suffix(path));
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

IWBQCalibFormatStrat* WBQCalibFormatter::findStrategy(const QString& path) const
{
    return _strats.value(Path::suffix(path), nullptr);
}

void WBQCalibFormatter::report(const QString& message) const
{
    ZCore::UtilityModules::Dialogs::warning(tag() + QStringLiteral(" >> ") + message);
}

} // namespace CAL
} // namespace WBQ
} // namespace ZData
