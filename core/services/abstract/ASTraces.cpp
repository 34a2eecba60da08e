#include "ASTraces.h"

#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/common/modules/Dialogs.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/abstract/trm/TTracesStore.h"

#include <QDebug>
#include <QFileInfo>

namespace ZData {
namespace Abstract {

namespace {

QString tracesGroup()
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Traces);
}

} // namespace

ASTraces::ASTraces(QObject* parent)
    : QObject(parent)
{
}

ASTraces::~ASTraces() {}

bool ASTraces::checkReadPath(const QString& path) const
{
    if (!path.isEmpty())
        return true;
    qWarning().noquote() << tag() << ">> given path is emtpy thus cannot read trace file";
    return false;
}

bool ASTraces::checkSavePath(const QString& path) const
{
    if (!path.isEmpty())
        return true;
    qWarning().noquote() << tag() << ">> given path is emtpy thus cannot save trace file";
    return false;
}

void ASTraces::writeTracesGroup(const char* error_id, const std::function<bool()>& ready,
                                const std::function<void(ZCore::ZSettings&)>& write)
{
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag() << QStringLiteral(">> ") + qtTrId(error_id);
        return;
    }
    if (!ready())
        return;
    settings->beginGroup(tracesGroup());
    write(*settings);
    settings->endGroup();
}

void ASTraces::restoreTraces(const TRestoreSteps& steps)
{
    ZCore::ZSettings settings;
    if (!ZCore::MSettings::instance()->copyCurrentTo(settings)) {
        qWarning().noquote() << tag() << ">> no settings loaded";
        return;
    }
    emit signalRestoringSettings();
    _failed_indices.clear();
    if (!steps.ready())
        return;

    settings.beginGroup(tracesGroup());
    steps.restore_group(settings);

    const int count = settings.beginReadArray(TrM::TRACES_KEY_LOADED);
    const int readable = steps.max_entries < 0 ? count : qMin(count, steps.max_entries);
    if (count > readable)
        qWarning().noquote() << tag()
                             << QStringLiteral(">> settings list %1 trace files, only the first %2 are loaded")
                                    .arg(count)
                                    .arg(readable);
    // A profile may list many files that no longer read: their reasons go
    // out in one box rather than one box each.
    ZCore::UtilityModules::Dialogs::beginWarningBatch();
    for (int i = 0; i < readable; ++i) {
        settings.setArrayIndex(static_cast<unsigned int>(i));
        const QString path = settings.value(TrM::TRACES_KEY_PATH, "");
        if (isRestorablePath(path, steps) && steps.load_entry(path))
            continue;
        qWarning().noquote() << tag()
                             << ">> failed to load trace file at: " + path
                                    + ". Given index will be ignored: " + QString::number(i);
        _failed_indices.append(static_cast<qint16>(i));
    }
    const QStringList refused = ZCore::UtilityModules::Dialogs::endWarningBatch();
    settings.endArray();
    settings.endGroup();
    if (!refused.isEmpty())
        ZCore::UtilityModules::Dialogs::warning(tag() + QStringLiteral(" >> ") + qtTrId("ql_err_trace_restore_failed")
                                                + QStringLiteral("\n\n") + refused.join(QStringLiteral("\n\n")));
}

// A relative path would depend on the working directory, and a file of
// another kind is no trace: both are only logged, as they would only bring
// up a box at start-up. A file the user loaded that is gone since is told,
// among the refused files, so that it is not lost without a word. An empty
// path is left to the family's reader, which logs it.
bool ASTraces::isRestorablePath(const QString& path, const TRestoreSteps& steps) const
{
    if (path.isEmpty())
        return true;
    const QFileInfo file(path);
    if (file.isRelative()) {
        qWarning().noquote() << tag() << ">> trace file path in settings is not absolute: " + path;
        return false;
    }
    if (steps.is_trace_file && !steps.is_trace_file(path)) {
        qWarning().noquote() << tag() << ">> trace file path in settings has no trace file suffix: " + path;
        return false;
    }
    if (!file.exists()) {
        ZCore::UtilityModules::Dialogs::warning(tag() + QStringLiteral(" >> ")
                                                + qtTrId("ql_err_trace_file_missing").arg(path));
        return false;
    }
    return true;
}

} // namespace Abstract
} // namespace ZData
