#pragma once

#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/common/modules/Dialogs.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/abstract/trm/TTracesStore.h"
#include "core/services/abstract/trm/TraceTextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>

#include "support/LogCapture.h"

namespace TestSupport {

// The trace files the profile's "Traces" group lists, as a restore reads
// them; false when there is no profile.
inline bool writeLoadedTracePaths(const QStringList& paths)
{
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings)
        return false;
    settings->beginGroup(ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Traces));
    settings->remove(ZData::Abstract::TrM::TRACES_KEY_LOADED);
    settings->beginWriteArray(ZData::Abstract::TrM::TRACES_KEY_LOADED);
    for (int i = 0; i < paths.size(); ++i) {
        settings->setArrayIndex(static_cast<unsigned int>(i));
        settings->setValue(ZData::Abstract::TrM::TRACES_KEY_PATH, paths.at(i));
    }
    settings->endArray();
    settings->endGroup();
    return true;
}

// A trace file a reader refuses with a box: one byte above the size any
// trace file may have (sparse, so it costs no disk).
inline bool writeOversizedTraceFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(ZData::TrM::TraceTextLines::MAX_FILE_BYTES + 1);
}

// A profile of 40 entries made from one good trace file in folder: good,
// relative (a copy that exists in folder, the working directory of the
// restore), oversized, good, oversized, oversized, then 34 more good
// copies. refused gets the three oversized paths.
inline QStringList fortyTraceEntries(const QString& good, const QString& folder, QStringList& refused)
{
    const QDir dir(folder);
    const QString suffix = QFileInfo(good).suffix();
    auto copy = [&](const QString& name) {
        const QString path = dir.absoluteFilePath(name + QLatin1Char('.') + suffix);
        QFile::copy(good, path);
        return path;
    };
    auto oversized = [&](const QString& name) {
        const QString path = dir.absoluteFilePath(name + QLatin1Char('.') + suffix);
        writeOversizedTraceFile(path);
        refused << path;
        return path;
    };
    copy(QStringLiteral("relative"));
    QStringList entries;
    entries << copy(QStringLiteral("good0")) << QStringLiteral("relative.") + suffix << oversized(QStringLiteral("big2"))
            << copy(QStringLiteral("good3")) << oversized(QStringLiteral("big4")) << oversized(QStringLiteral("big5"));
    for (int i = 6; i < 40; ++i)
        entries << copy(QStringLiteral("good%1").arg(i));
    return entries;
}

// How long a user reads a box: longer than the first redraws after a
// start, which a modal box's own event loop runs meanwhile.
constexpr int BOX_READING_MS = 700;

// The class left, the file gone removed and the class taken again, as at a
// start, with each box held open for a user's reading like a modal one,
// which runs the event loop; boxes gets the texts told. The soft
// assertions logged on the way.
inline QStringList assertsOfAStartWithBoxes(ZData::EDeviceClasses device_class, const QString& gone,
                                            QStringList& boxes)
{
    using ZCore::UtilityModules::Dialogs::BoxRequest;
    const auto previous = ZCore::UtilityModules::Dialogs::setTestHook([&boxes](const BoxRequest& request) {
        boxes << request.text;
        QTest::qWait(BOX_READING_MS);
        return QMessageBox::Ok;
    });
    LogCapture log;
    ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
    QFile::remove(gone);
    ZCore::AppConfigurator::instance()->loadPreset(device_class);
    ZCore::UtilityModules::Dialogs::setTestHook(previous);
    return log.texts(QtWarningMsg).filter(QStringLiteral("Z_ASSERT"));
}

} // namespace TestSupport
