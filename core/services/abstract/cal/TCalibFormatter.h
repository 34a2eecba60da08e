#pragma once

#include "core/common/ITaggable.h"
#include "core/common/ZAssert.h"
#include "core/common/ZConstants.h"
#include "core/common/modules/Dialogs.h"
#include "core/common/modules/Path.h"
#include "core/common/modules/SafeWrite.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QString>

namespace ZData {
namespace Abstract {
namespace CAL {

// What the network analyzers' calibration formatters share: the layout is
// chosen by the file suffix, "cbinx" (the current one) or "cbin" (the older
// one), a file is checked before it is read, and a save replaces the file
// only by a complete write. TStrat reads and writes a TData; TAdjust names
// the kit in use. Refusals the user must see go to a warning box.
template <class TStrat, class TData, class TAdjust>
class TCalibFormatter : public ZCore::ITaggable {
public:
    // A calibration file takes at most about 40 KB; a larger file is refused
    // before it is read.
    static constexpr qint64 MAX_FILE_BYTES = 4 * 1024 * 1024;

    ~TCalibFormatter() override { qDeleteAll(_strats); }

    TCalibFormatter(const TCalibFormatter&) = delete;
    TCalibFormatter& operator=(const TCalibFormatter&) = delete;

    // A new calibration owned by the caller, or null when the file has an
    // unknown suffix, cannot be opened, is no regular file, is larger than
    // MAX_FILE_BYTES or is refused by its layout. Those failures are told to
    // the user unless report_failure is false.
    TData* load(const QString& path, bool report_failure = true);
    // Saves the calibration, its description set to the base name of the kit
    // file in use (empty without one). The layout is chosen before the file is
    // touched and the file is replaced only by a complete write, so a refused
    // or failed save leaves an existing file (and the description) as it was.
    bool save(const QString& path, TData* calib_data, const TAdjust* calib_adjust);
    // The strategy of the path's suffix (case-sensitive), or null.
    TStrat* findStrategy(const QString& path) const
    {
        return _strats.value(ZCore::UtilityModules::Path::suffix(path), nullptr);
    }

protected:
    // Where the families' formatters differ.
    struct TRules {
        // The suffix is looked up before the file is opened, else after.
        bool strategy_before_open = false;
        // An unsupported suffix is told with the whole path, else the suffix.
        bool unsupported_names_path = false;
    };

    // Owns both strategies.
    TCalibFormatter(TStrat* current, TStrat* older, const TRules& rules)
        : _rules(rules)
    {
        _strats.insert(ZCore::Constants::EXT_CALIB, current);
        _strats.insert(ZCore::Constants::EXT_CALIB_OLD, older);
    }

    void report(const QString& message) const
    {
        ZCore::UtilityModules::Dialogs::warning(tag() + QStringLiteral(" >> ") + message);
    }

private:
    QString unsupported(const char* message_id, const QString& path) const
    {
        return qtTrId(message_id)
            + (_rules.unsupported_names_path ? path : ZCore::UtilityModules::Path::suffix(path));
    }

    const TRules _rules;
    QHash<QString, TStrat*> _strats;
};

template <class TStrat, class TData, class TAdjust>
TData* TCalibFormatter<TStrat, TData, TAdjust>::load(const QString& path, bool report_failure)
{
    const auto fail = [this, report_failure](const QString& message) {
        if (report_failure)
            report(message);
        else
            qWarning().noquote() << tag() << ">> " + message;
    };
    const char* const unsupported_id = "ql_err_calib_open_unsupported_file_format";
    TStrat* strat = findStrategy(path);
    if (!strat && _rules.strategy_before_open) {
        fail(unsupported(unsupported_id, path));
        return nullptr;
    }
    // Only regular files: opening a FIFO would block the GUI thread, and a
    // device would never end.
    const QFileInfo info(path);
    QFile file(path);
    if ((info.exists() && !info.isFile()) || !file.open(QIODevice::ReadOnly)) {
        fail(qtTrId("ql_err_calib_cant_open_file").arg(path));
        return nullptr;
    }
    if (!strat) {
        fail(unsupported(unsupported_id, path));
        return nullptr;
    }
    if (file.size() > MAX_FILE_BYTES) {
        fail(qtTrId("ql_err_calib_file_too_large").arg(path, QString::number(MAX_FILE_BYTES)));
        return nullptr;
    }
    qInfo().noquote() << tag() << ">> loading calibration data from: " + path;
    return strat->read(&file);
}

template <class TStrat, class TData, class TAdjust>
bool TCalibFormatter<TStrat, TData, TAdjust>::save(const QString& path, TData* calib_data,
                                                   const TAdjust* calib_adjust)
{
    TStrat* strat = findStrategy(path);
    if (!strat) {
        report(unsupported("ql_err_calib_save_unsupported_file_format", path));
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
    calib_data->setDescription(kit_file.isEmpty() ? QString() : ZCore::UtilityModules::Path::baseName(kit_file));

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

} // namespace CAL
} // namespace Abstract
} // namespace ZData
