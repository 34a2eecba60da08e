#pragma once

#include "core/common/EDeviceClasses.h"
#include "core/common/EnumPrinter.h"
#include "core/common/IComponentSettings.h"
#include "core/common/ITaggable.h"
#include "core/common/ZAssert.h"
#include "core/common/ZConstants.h"
#include "core/common/modules/Path.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/stm/ZSettings.h"

#include <QDebug>
#include <QLatin1String>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ZData {
namespace Abstract {
namespace TrM {

// Keys of a store's part of the "Traces" group: the array of files and, per
// entry, the file's absolute path. The traces services read them back.
inline constexpr QLatin1String TRACES_KEY_LOADED = ZCore::Constants::latin1("loaded");
inline constexpr QLatin1String TRACES_KEY_PATH = ZCore::Constants::latin1("path");

// What every family's traces store does: at most six owned traces in the
// order they were added, the folder their files go to by default, and the
// store's part of the "Traces" settings group (the files the traces are
// tied to). Store is the QObject that declares the signals (moc takes no
// templates), Trace the family's trace record.
template <class Store, class Trace>
class TTracesStore : public ZCore::ITaggable, public ZCore::IComponentSettings {
public:
    static constexpr int MAX_TRACES = 6;
    static constexpr QLatin1String KEY_LOADED = TRACES_KEY_LOADED;
    static constexpr QLatin1String KEY_PATH = TRACES_KEY_PATH;

    TTracesStore(const TTracesStore&) = delete;
    TTracesStore& operator=(const TTracesStore&) = delete;

    // Takes the trace over. A full store refuses it and deletes it, so the
    // caller never keeps a refused trace; false then. A null trace, or one
    // the store holds already, is refused and left alone.
    bool addTrace(Trace* trace);
    // Deletes the trace; later traces move up one position.
    void removeTrace(int idx);

    // Null (soft assertion) outside 0 .. count - 1.
    Trace* getTrace(int idx) const;
    int getTracesCount() const { return _traces.size(); }
    // Traces tied to a file that exists now.
    quint16 getLoadedFromFileCount() const;
    // <AppData>/traces/<class code>: default folder of the trace file dialogs.
    QString getTracesDir() const { return _traces_dir; }

    void generateDefaultSettings(ZCore::ZSettings& settings) override;
    // Rewrites "loaded" with the absolute paths of the traces tied to
    // existing files.
    void saveSettings(ZCore::ZSettings& settings) override;
    // Empties the store; the traces service reloads the listed files.
    void restoreSettings(ZCore::ZSettings& settings) override;

protected:
    TTracesStore();
    // Deletes every trace, without signals.
    ~TTracesStore() override;

    // Called by the store's constructor, once its tag can be asked for;
    // dir_label names the folder in the log.
    void initDirs(const QString& dir_label);
    // Deletes every trace, announced before and after.
    void clearTraces();

    // "ZData::<family>::TrM::<Store>", as the log lines name the store.
    static QString qualifiedName() { return QString::fromLatin1(Store::staticMetaObject.className()); }

    QVector<Trace*> _traces;

private:
    Store* store() { return static_cast<Store*>(this); }

    QString _traces_dir;
};

// The members below use the trace record: each store instantiates them
// once, in its own source, where the record is complete, and declares that
// instantiation beside its class.

template <class Store, class Trace>
TTracesStore<Store, Trace>::TTracesStore()
{
    _traces.reserve(MAX_TRACES);
}

template <class Store, class Trace>
TTracesStore<Store, Trace>::~TTracesStore()
{
    const QVector<Trace*> traces = _traces;
    _traces.clear();
    qDeleteAll(traces);
}

template <class Store, class Trace>
bool TTracesStore<Store, Trace>::addTrace(Trace* trace)
{
    if (!Z_ASSERT_PTR(trace))
        return false;
    if (_traces.contains(trace)) {
        qWarning().noquote() << this->tag() << ">> trace is in the list already: " + trace->getName();
        return false;
    }
    if (_traces.size() >= MAX_TRACES) {
        qWarning().noquote() << this->tag() << ">> traces list is full";
        // Its creator has nowhere else to put it.
        delete trace;
        return false;
    }
    _traces.append(trace);
    emit store()->signalLoadedTrace(_traces.size() - 1);
    if (_traces.size() >= MAX_TRACES)
        emit store()->signalBecameFull();
    return true;
}

template <class Store, class Trace>
void TTracesStore<Store, Trace>::removeTrace(int idx)
{
    if (idx < 0 || idx >= _traces.size()) {
        qWarning().noquote() << this->tag() << ">> tried to remove trace at wrong index: " + QString::number(idx);
        return;
    }
    emit store()->signalRemovingTrace(idx);
    delete _traces.takeAt(idx);
    emit store()->signalRemovedTrace(idx);
    if (_traces.isEmpty())
        emit store()->signalBecameEmpty();
}

template <class Store, class Trace>
Trace* TTracesStore<Store, Trace>::getTrace(int idx) const
{
    if (!Z_ASSERT(idx >= 0 && idx < _traces.size()))
        return nullptr;
    return _traces.at(idx);
}

template <class Store, class Trace>
quint16 TTracesStore<Store, Trace>::getLoadedFromFileCount() const
{
    quint16 count = 0;
    for (const Trace* trace : _traces)
        if (trace->isLoadedFromFile())
            ++count;
    return count;
}

template <class Store, class Trace>
void TTracesStore<Store, Trace>::generateDefaultSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << this->tag() << ">> " + qualifiedName() + "::generateDefaultSettings..";
    settings.setValue(QStringLiteral("description"), QStringLiteral("list of loaded traces"));
}

template <class Store, class Trace>
void TTracesStore<Store, Trace>::saveSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << this->tag() << ">> " + qualifiedName() + "::saveSettings..";
    settings.remove(KEY_LOADED);
    // Memory traces never saved have no file to reload.
    QStringList paths;
    for (const Trace* trace : _traces)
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

template <class Store, class Trace>
void TTracesStore<Store, Trace>::restoreSettings(ZCore::ZSettings&)
{
    qInfo().noquote() << this->tag() << ">> " + qualifiedName() + "::restoreSettings..";
    clearTraces();
}

template <class Store, class Trace>
void TTracesStore<Store, Trace>::initDirs(const QString& dir_label)
{
    qDebug().noquote() << this->tag() << ">> " + qualifiedName() + "::initDirs..";
    _traces_dir = QString(ZCore::Constants::FMT_DIR_SUBDIR_NAME)
                      .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), QStringLiteral("traces"),
                           ZCore::EnumPrinter<EDeviceClasses>::toString(
                               ZCore::AppConfigurator::instance()->activeDeviceClass()));
    if (!ZCore::UtilityModules::Path::createDir(_traces_dir, dir_label))
        qCritical().noquote() << this->tag()
                              << QStringLiteral(">> ") + qtTrId("ql_err_trace_cant_create_dirs") + _traces_dir;
}

template <class Store, class Trace>
void TTracesStore<Store, Trace>::clearTraces()
{
    emit store()->signalClearingTraces();
    // Emptied before the deletes, so nothing reached from a destroyed signal
    // finds a half-deleted list.
    const QVector<Trace*> traces = _traces;
    _traces.clear();
    qDeleteAll(traces);
    emit store()->signalClearedTraces();
    emit store()->signalBecameEmpty();
}

} // namespace TrM
} // namespace Abstract
} // namespace ZData
