#include "JNXTracesStore.h"

#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/common/ZConstants.h"
#include "core/common/modules/Path.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/JNX/trm/JNXTraceData.h"

#include <QDebug>
#include <QStandardPaths>
#include <QStringList>

namespace ZData {
namespace JNX {
namespace TrM {

namespace {

const QString kDescription = QStringLiteral("description");
const QString kDescriptionText = QStringLiteral("list of loaded traces");

} // namespace

JNXTracesStore::JNXTracesStore(QObject* parent)
    : QObject(parent)
{
    qDebug().noquote() << tag() << ">> ZData::JNX::TrM::JNXTracesStore::JNXTracesStore..";
    _traces.reserve(MAX_TRACES);
    initDirs();
}

JNXTracesStore::~JNXTracesStore()
{
    qDeleteAll(_traces);
}

QString JNXTracesStore::tag() const
{
    static const QString the_tag = QStringLiteral("JNXTracesStore");
    return the_tag;
}

void JNXTracesStore::initDirs()
{
    qDebug().noquote() << tag() << ">> ZData::JNX::TrM::JNXTracesStore::initDirs..";
    _traces_dir = QString(ZCore::Constants::FMT_DIR_SUBDIR_NAME)
                      .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), _traces_dir_name,
                           ZCore::EnumPrinter<EDeviceClasses>::toString(
                               ZCore::AppConfigurator::instance()->activeDeviceClass()));
    if (!ZCore::UtilityModules::Path::createDir(_traces_dir, QStringLiteral("TRACE_JNX_DIR")))
        qCritical().noquote() << tag() << QStringLiteral(">> ") + qtTrId("ql_err_trace_cant_create_dirs") + _traces_dir;
}

bool JNXTracesStore::addTrace(JNXTraceData* trace)
{
    if (!Z_ASSERT_PTR(trace))
        return false;
    if (_traces.contains(trace)) {
        qWarning().noquote() << tag() << ">> trace is in the list already: " + trace->getName();
        return false;
    }
    if (_traces.size() >= MAX_TRACES) {
        qWarning().noquote() << tag() << ">> traces list is full";
        // Its creator has nowhere else to put it.
        delete trace;
        return false;
    }
    _traces.append(trace);
    emit signalLoadedTrace(_traces.size() - 1);
    if (_traces.size() == MAX_TRACES)
        emit signalBecameFull();
    return true;
}

void JNXTracesStore::removeTrace(int idx)
{
    if (idx < 0 || idx >= _traces.size()) {
        qWarning().noquote() << tag() << ">> tried to remove trace at wrong index: " + QString::number(idx);
        return;
    }
    emit signalRemovingTrace(idx);
    delete _traces.takeAt(idx);
    emit signalRemovedTrace(idx);
    if (_traces.isEmpty())
        emit signalBecameEmpty();
}

void JNXTracesStore::slotClearTraces()
{
    emit signalClearingTraces();
    // Emptied before the deletes, so nothing reached from a destroyed signal
    // finds a half-deleted list.
    const QVector<JNXTraceData*> traces = _traces;
    _traces.clear();
    qDeleteAll(traces);
    emit signalClearedTraces();
    emit signalBecameEmpty();
}

JNXTraceData* JNXTracesStore::getTrace(int idx) const
{
    if (!Z_ASSERT(idx >= 0 && idx < _traces.size()))
        return nullptr;
    return _traces.at(idx);
}

int JNXTracesStore::getTracesCount() const
{
    return _traces.size();
}

quint16 JNXTracesStore::getLoadedFromFileCount() const
{
    quint16 count = 0;
    for (const JNXTraceData* trace : _traces)
        if (trace->isLoadedFromFile())
            ++count;
    return count;
}

QString JNXTracesStore::getTracesDir() const
{
    return _traces_dir;
}

void JNXTracesStore::generateDefaultSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZData::JNX::TrM::JNXTracesStore::generateDefaultSettings..";
    settings.setValue(kDescription, kDescriptionText);
}

void JNXTracesStore::saveSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZData::JNX::TrM::JNXTracesStore::saveSettings..";
    settings.remove(KEY_LOADED);
    // Memory traces never saved have no file to reload.
    QStringList paths;
    for (const JNXTraceData* trace : _traces)
        if (trace->isLoadedFromFile())
            paths.append(trace->getFilePath());
    if (paths.isEmpty())
        return;
    settings.beginWriteArray(KEY_LOADED);
    for (int k = 0; k < paths.size(); ++k) {
        settings.setArrayIndex(static_cast<unsigned int>(k));
        settings.setValue(KEY_PATH, paths.at(k));
    }
    settings.endArray();
}

void JNXTracesStore::restoreSettings(ZCore::ZSettings&)
{
    qInfo().noquote() << tag() << ">> ZData::JNX::TrM::JNXTracesStore::restoreSettings..";
    slotClearTraces();
}

} // namespace TrM
} // namespace JNX
} // namespace ZData
