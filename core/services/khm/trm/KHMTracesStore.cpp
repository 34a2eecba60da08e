#include "KHMTracesStore.h"

#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/common/ZConstants.h"
#include "core/common/modules/Path.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"

#include <QDebug>
#include <QStandardPaths>
#include <QStringList>

namespace ZData {
namespace KHM {
namespace TrM {

namespace {

const QString kDescription = QStringLiteral("description");
const QString kDescriptionText = QStringLiteral("list of loaded traces");

} // namespace

KHMTracesStore::KHMTracesStore(QObject* parent)
    : QObject(parent)
{
    qDebug().noquote() << tag() << ">> ZData::KHM::TrM::KHMTracesStore::KHMTracesStore..";
    initDirs();
    _traces.reserve(MAX_TRACES);
}

KHMTracesStore::~KHMTracesStore()
{
    const QVector<KHMTraceData*> traces = _traces;
    _traces.clear();
    qDeleteAll(traces);
}

QString KHMTracesStore::tag() const
{
    static const QString the_tag = QStringLiteral("KHMTracesStore");
    return the_tag;
}

void KHMTracesStore::initDirs()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::TrM::KHMTracesStore::initDirs..";
    _traces_dir = QString(ZCore::Constants::FMT_DIR_SUBDIR_NAME)
                      .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), _traces_dir_name,
                           ZCore::EnumPrinter<EDeviceClasses>::toString(
                               ZCore::AppConfigurator::instance()->activeDeviceClass()));
    if (!ZCore::UtilityModules::Path::createDir(_traces_dir, QStringLiteral("TRACE_KHM_DIR")))
        qCritical().noquote() << tag() << QStringLiteral(">> ") + qtTrId("ql_err_trace_cant_create_dirs") + _traces_dir;
}

bool KHMTracesStore::addTrace(KHMTraceData* trace)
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
    if (_traces.size() >= MAX_TRACES)
        emit signalBecameFull();
    return true;
}

void KHMTracesStore::addTraceHolder(KHMTraceHolderData* holder)
{
    if (!Z_ASSERT_PTR(holder) || _traces.contains(holder))
        return;
    _traces.append(holder);
    _current_holder = holder;
    // The holder's series index: series 0 is the live scan.
    emit signalLoadedTraceHolder(_traces.size());
    if (_traces.size() >= MAX_TRACES)
        emit signalBecameFull();
}

void KHMTracesStore::removeTrace(int index)
{
    if (index < 0 || index >= _traces.size()) {
        qWarning().noquote() << tag() << ">> tried to remove trace at wrong index: " + QString::number(index);
        return;
    }
    emit signalRemovingTrace(index);
    delete _traces.takeAt(index);
    emit signalRemovedTrace(index);
    if (_traces.isEmpty())
        emit signalBecameEmpty();
}

void KHMTracesStore::removeTraceHolder(KHMTraceHolderData* holder)
{
    const int index = holder ? _traces.indexOf(holder) : -1;
    if (index < 0)
        return;
    _traces.removeAt(index);
    if (_current_holder == holder)
        _current_holder.clear();
    emit signalRemovedTraceHolder(index);
    if (_traces.isEmpty())
        emit signalBecameEmpty();
    // Kept as a child until then, so that a store destroyed first takes it
    // along.
    holder->setParent(this);
    holder->deleteLater();
}

void KHMTracesStore::notifyRemovingTraceHolder(int index)
{
    emit signalRemovingTraceHolder(index);
}

void KHMTracesStore::clearTraces()
{
    emit signalClearingTraces();
    // Emptied before the deletes, so nothing reached from a destroyed signal
    // finds a half-deleted list.
    const QVector<KHMTraceData*> traces = _traces;
    _traces.clear();
    qDeleteAll(traces);
    emit signalClearedTraces();
    emit signalBecameEmpty();
}

int KHMTracesStore::getTracesCount() const
{
    return _traces.size();
}

KHMTraceData* KHMTracesStore::getTrace(int index) const
{
    if (!Z_ASSERT(index >= 0 && index < _traces.size()))
        return nullptr;
    return _traces.at(index);
}

quint16 KHMTracesStore::getLoadedFromFileCount() const
{
    quint16 count = 0;
    for (const KHMTraceData* trace : _traces)
        if (trace->isLoadedFromFile())
            ++count;
    return count;
}

KHMTraceHolderData* KHMTracesStore::getTraceHolder() const
{
    return _current_holder.data();
}

QString KHMTracesStore::getTracesDir() const
{
    return _traces_dir;
}

void KHMTracesStore::generateDefaultSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZData::KHM::TrM::KHMTracesStore::generateDefaultSettings..";
    settings.setValue(kDescription, kDescriptionText);
}

void KHMTracesStore::saveSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZData::KHM::TrM::KHMTracesStore::saveSettings..";
    settings.remove(KEY_LOADED);
    // Memory traces and holders have no file to reload.
    QStringList paths;
    for (const KHMTraceData* trace : _traces)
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

void KHMTracesStore::restoreSettings(ZCore::ZSettings&)
{
    qInfo().noquote() << tag() << ">> ZData::KHM::TrM::KHMTracesStore::restoreSettings..";
    clearTraces();
}

} // namespace TrM
} // namespace KHM
} // namespace ZData
