#pragma once

#include "core/common/ZAssert.h"
#include "core/managers/MSettings.h"
#include "core/services/abstract/AService.h"

#include <QDebug>
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>

namespace ZCore {
class ZSettings;
}

namespace ZData {
namespace Abstract {

// Traces role of a device class, and the service flow every family's
// traces service shares: the settings manager's requests, the "Traces"
// group of the profile, the files it lists, and moving traces between the
// family's formatter and store.
class ASTraces : public QObject, public ZCore::Abstract::AService {
    Q_OBJECT
public:
    ~ASTraces() override;

signals:
    // A restore of the "Traces" group begins: what shows stored traces lets
    // them go.
    void signalRestoringSettings();

protected:
    explicit ASTraces(QObject* parent = nullptr);

    // The settings manager's default, save and restore requests go to the
    // service's slots of the same names.
    template <class Service>
    void connectSettings(Service* service);
    template <class Service>
    void disconnectSettings(Service* service);

    // False, with the warning, for an empty path.
    bool checkReadPath(const QString& path) const;
    bool checkSavePath(const QString& path) const;

    // Runs write inside the "Traces" group of the current settings document
    // once ready() says the store exists. Without a document nothing is
    // written: a critical line with the text of error_id.
    void writeTracesGroup(const char* error_id, const std::function<bool()>& ready,
                          const std::function<void(ZCore::ZSettings&)>& write);

    // What a restore leaves to the family. ready: the store and formatter
    // exist. restore_group: the store and the family's own keys, inside the
    // group. max_entries: how many entries of "loaded" are read at most (a
    // negative value: all). is_trace_file: whether a file name is one of the
    // family's trace files (by its suffix; unset: whatever the reader
    // takes). load_entry: loads one listed
    // file into the store; false when it was not kept.
    struct TRestoreSteps {
        std::function<bool()> ready;
        std::function<void(ZCore::ZSettings&)> restore_group;
        int max_entries = -1;
        std::function<bool(const QString& path)> is_trace_file;
        std::function<bool(const QString& path)> load_entry;
    };
    // Restores from a copy of the current document: announces the restore,
    // lets the family restore the group, then loads the listed files in
    // their order. A listed path is read only when it is absolute, names a
    // trace file and exists; a missing one is told with the refused files.
    // Positions that did not load go to _failed_indices; the
    // files refused with a reason for the user are told in one box.
    void restoreTraces(const TRestoreSteps& steps);
    bool isRestorablePath(const QString& path, const TRestoreSteps& steps) const;

    // False, with a warning, when the store holds all the traces it can:
    // a file listed for it is then not read at all.
    template <class Store>
    bool hasRoomFor(const Store* store) const;
    // Loads the file with the formatter into a new trace of the store,
    // named after the file; false when it did not load or the store refused
    // it (the store deletes a refused trace).
    template <class Formatter, class Store>
    bool readIntoStore(Formatter* formatter, Store* store, const QString& path);
    // Keeps a trace made from the live scan in the store, once named; false
    // for no trace or when the store refused it.
    template <class Store, class Trace, class Name>
    bool keepScanTrace(Store* store, Trace* trace, Name name);
    // After the formatter saved a stored trace (saved): the trace takes the
    // file's name and tells what shows it.
    template <class Trace>
    bool finishSavedTrace(Trace* trace, bool saved);

    // Positions in the profile's list of trace files that did not load at
    // the last restore.
    QVector<qint16> _failed_indices;
};

template <class Service>
void ASTraces::connectSettings(Service* service)
{
    ZCore::MSettings* settings = ZCore::MSettings::instance();
    connect(settings, &ZCore::MSettings::signalGenerateDefaultSettings, service, &Service::generateDefaultSettings,
            Qt::UniqueConnection);
    connect(settings, &ZCore::MSettings::signalSaveCurrentSettings, service, &Service::saveSettings,
            Qt::UniqueConnection);
    connect(settings, &ZCore::MSettings::signalRestoreCurrentSettings, service, &Service::restoreSettings,
            Qt::UniqueConnection);
}

template <class Service>
void ASTraces::disconnectSettings(Service* service)
{
    ZCore::MSettings* settings = ZCore::MSettings::instance();
    disconnect(settings, &ZCore::MSettings::signalGenerateDefaultSettings, service,
               &Service::generateDefaultSettings);
    disconnect(settings, &ZCore::MSettings::signalSaveCurrentSettings, service, &Service::saveSettings);
    disconnect(settings, &ZCore::MSettings::signalRestoreCurrentSettings, service, &Service::restoreSettings);
}

template <class Store>
bool ASTraces::hasRoomFor(const Store* store) const
{
    if (store->getTracesCount() < Store::MAX_TRACES)
        return true;
    qWarning().noquote() << tag() << ">> traces list is full";
    return false;
}

template <class Formatter, class Store>
bool ASTraces::readIntoStore(Formatter* formatter, Store* store, const QString& path)
{
    if (!checkReadPath(path))
        return false;
    if (!Z_ASSERT_PTR(formatter) || !Z_ASSERT_PTR(store))
        return false;
    auto* trace = formatter->loadTrace(path);
    if (!trace)
        return false;
    trace->updateNameFromFile();
    return store->addTrace(trace);
}

template <class Store, class Trace, class Name>
bool ASTraces::keepScanTrace(Store* store, Trace* trace, Name name)
{
    if (!trace)
        return false;
    name(trace);
    return store->addTrace(trace);
}

template <class Trace>
bool ASTraces::finishSavedTrace(Trace* trace, bool saved)
{
    if (!saved)
        return false;
    trace->updateNameFromFile();
    emit trace->signalSavedMemoryFile();
    return true;
}

} // namespace Abstract
} // namespace ZData
