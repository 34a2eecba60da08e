/*
 * Keeps saved traces and trace holders for the analyzer, writes and reads their files, and carries
 * the holder's display settings through the profile. Points come from a trace source, the data
 * scan unless another was set; the formatters turn them into traces or files, and the store owns
 * what is kept. linkServices has to run before loadResources, which hands the linked services to
 * the objects it builds. Saving and restoring settings pass small steps to shared helpers, and
 * restored traces take the same path as a file load.
 */
#include "SKHMTraces.h"

#include "core/common/ZAssert.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMDeviceParams.h"
#include "core/services/khm/trm/KHMDataScanTraceSource.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"
#include "core/services/khm/trm/KHMTracesFormatter.h"
#include "core/services/khm/trm/KHMTracesHolderFormatter.h"
#include "core/services/khm/trm/KHMTracesStore.h"

#include <QDebug>

namespace ZData {
namespace KHM {

using TrM::KHMTraceData;
using TrM::KHMTraceHolderData;
using TrM::KHMTracesFormatter;
using TrM::KHMTracesHolderFormatter;
using TrM::KHMTracesStore;

namespace {

// Profile keys shared by saveSettings and restoreHolderPalette; changing one makes values already
// saved under the old key unreachable.
const QString kPalette = QStringLiteral("trace_holder_palette");
const QString kCustomEnabled = QStringLiteral("trace_holder_palette_custom_enabled");
const QString kCustomColor = QStringLiteral("trace_holder_palette_custom_color");
// Used on restore when the custom colour is enabled but the profile holds no colour text.
const QString kDefaultCustomColor = QStringLiteral("#0abab5");

} // namespace

SKHMTraces::SKHMTraces() {}

// After unloadResources these pointers are null and the deletes do nothing; they matter when the
// object goes away while still loaded.
SKHMTraces::~SKHMTraces()
{
    delete _traces_formatter;
    delete _holder_formatter;
    delete _traces_store;
}

QString SKHMTraces::tag() const
{
    static const QString the_tag = QStringLiteral("SKHMTraces");
    return the_tag;
}

void SKHMTraces::linkServices()
{
    _khm_calib = Services::calibration();
    Z_ASSERT_PTR(_khm_calib);
    _khm_ds = Services::dataScan();
    Z_ASSERT_PTR(_khm_ds);
    _khm_dp = Services::deviceParams();
    Z_ASSERT_PTR(_khm_dp);
}

bool SKHMTraces::loadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMTraces::loadConnections..";
    connectSettings(this);
    return true;
}

bool SKHMTraces::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMTraces::unloadConnections..";
    disconnectSettings(this);
    return true;
}

void SKHMTraces::loadResources()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMTraces::loadResources..";
    // Built before the formatters, since traceSource() falls back to it and they receive that
    // result in their constructors. The null checks let a repeated load keep the existing objects
    // and their traces.
    if (!_data_scan_source)
        _data_scan_source = std::make_unique<TrM::KHMDataScanTraceSource>(_khm_ds);
    if (!_traces_formatter)
        _traces_formatter = new KHMTracesFormatter(_khm_calib, traceSource(), _khm_dp, this);
    if (!_holder_formatter)
        _holder_formatter = new KHMTracesHolderFormatter(_khm_calib, traceSource(), _khm_dp, this);
    if (!_traces_store)
        _traces_store = new KHMTracesStore();
}

void SKHMTraces::unloadResources()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMTraces::unloadResources..";
    // The pointers are nulled after deletion so that later calls fail their checks and the next
    // load builds new objects. The data scan source is kept and reused by that load.
    delete _traces_formatter;
    _traces_formatter = nullptr;
    delete _holder_formatter;
    _holder_formatter = nullptr;
    // Takes every trace and holder along.
    delete _traces_store;
    _traces_store = nullptr;
}

void SKHMTraces::setTraceSource(TrM::IKHMTraceSource* source)
{
    // Not owned here. The formatters are given the source when loadResources builds them, so one
    // set afterwards reaches them only after an unload and a new load. Null brings back the data
    // scan.
    _trace_source = source;
}

const TrM::IKHMTraceSource* SKHMTraces::traceSource() const
{
    if (_trace_source)
        return _trace_source;
    return _data_scan_source.get();
}

bool SKHMTraces::saveToMemory(EKHMRangeNo range)
{
    // Both exist only between loadResources and unloadResources; outside that span the save
    // returns false.
    if (!Z_ASSERT_PTR(_traces_formatter) || !Z_ASSERT_PTR(_traces_store))
        return false;
    return keepScanTrace(_traces_store, _traces_formatter->createTrace(range),
                         [](KHMTraceData* trace) { trace->makeMemoryName(); });
}

bool SKHMTraces::saveTraceFile(const QString& path, EKHMRangeNo range)
{
    // The path is checked first, so a refused path ends the call before the formatter is touched.
    if (!checkSavePath(path) || !Z_ASSERT_PTR(_traces_formatter))
        return false;
    return _traces_formatter->saveRangeTrace(path, range);
}

bool SKHMTraces::saveTraceHolderFile(const QString& path)
{
    if (!checkSavePath(path) || !Z_ASSERT_PTR(_holder_formatter))
        return false;
    return _holder_formatter->saveHolderSnapshot(path);
}

bool SKHMTraces::loadTraceFile(const QString& path)
{
    return readIntoStore(_traces_formatter, _traces_store, path);
}

bool SKHMTraces::saveTrace(KHMTraceData* trace, const QString& path, EKHMRangeNo range)
{
    if (!trace || !Z_ASSERT_PTR(_traces_formatter))
        return false;
    // The file is written first, as an argument; finishSavedTrace then gets the outcome together
    // with the trace.
    return finishSavedTrace(trace, _traces_formatter->saveTrace(trace, path, range));
}

void SKHMTraces::createTraceHolder()
{
    if (!Z_ASSERT_PTR(_holder_formatter) || !Z_ASSERT_PTR(_traces_store))
        return;
    KHMTraceHolderData* holder = _holder_formatter->createTraceHolder();
    // Without a new holder the previous one stays current.
    if (!holder)
        return;
    // The holder is made current and its points are refreshed before the store receives it, so it
    // does not enter the store unfilled.
    _current_holder = holder;
    holder->refreshPoints();
    _traces_store->addTraceHolder(holder);
}

void SKHMTraces::removeTraceHolder()
{
    if (!Z_ASSERT_PTR(_traces_store))
        return;
    // Null once the store deleted the holder, which the store ignores.
    _traces_store->removeTraceHolder(_current_holder.data());
}

KHMTraceHolderData* SKHMTraces::getCurrentHolder() const
{
    // Null before the first holder is created and again after the current one is deleted.
    return _current_holder.data();
}

quint8 SKHMTraces::getHolderMode() const
{
    return _holder_mode;
}

void SKHMTraces::setHolderMode(quint8 mode)
{
    _holder_mode = mode;
}

quint8 SKHMTraces::getHolderPalette() const
{
    return _holder_palette;
}

void SKHMTraces::setHolderPalette(quint8 palette)
{
    // Taken as given; the range check sits in restoreHolderPalette, for numbers read from the
    // profile.
    _holder_palette = palette;
}

bool SKHMTraces::isHolderPaletteCustomEnabled() const
{
    return _holder_custom_enabled;
}

QColor SKHMTraces::getHolderPaletteCustomColor() const
{
    return _holder_custom_color;
}

void SKHMTraces::setHolderPaletteCustomColor(const QColor& color)
{
    // Choosing a colour also switches the custom colour on, which makes saveSettings write it. The
    // palette number is left alone.
    _holder_custom_color = color;
    _holder_custom_enabled = true;
}

bool SKHMTraces::toggleHolderRefresh()
{
    // Returns the state after the flip: a call while refresh is off returns true.
    _holder_refresh = !_holder_refresh;
    return _holder_refresh;
}

bool SKHMTraces::getHolderRefresh() const
{
    return _holder_refresh;
}

KHMTracesStore* SKHMTraces::getTracesStore() const
{
    return _traces_store;
}

const QVector<qint16>& SKHMTraces::getFailedTraceIndices() const
{
    return _failed_indices;
}

void SKHMTraces::generateDefaultSettings()
{
    qInfo().noquote() << tag() << ">> ZData::KHM::SKHMTraces::generateDefaultSettings..";
    // This method writes no palette keys itself; restoreHolderPalette supplies 0 and false as
    // fallbacks for them.
    writeTracesGroup(
        "ql_err_cant_write_default_settings", [this] { return Z_ASSERT_PTR(_traces_store); },
        [this](ZCore::ZSettings& settings) { _traces_store->generateDefaultSettings(settings); });
}

void SKHMTraces::saveSettings()
{
    qInfo().noquote() << tag() << ">> ZData::KHM::SKHMTraces::saveSettings..";
    writeTracesGroup("ql_err_cant_write_settings", [this] { return Z_ASSERT_PTR(_traces_store); },
                     [this](ZCore::ZSettings& settings) {
                         _traces_store->saveSettings(settings);
                         settings.setValue(kPalette, int(_holder_palette));
                         settings.setValue(kCustomEnabled, _holder_custom_enabled);
                         // The colour is written only while enabled, matching the restore, which
                         // reads it only then. name() gives the #rrggbb form, so an alpha value is
                         // not kept.
                         if (_holder_custom_enabled)
                             settings.setValue(kCustomColor, _holder_custom_color.name());
                     });
}

void SKHMTraces::restoreSettings()
{
    qInfo().noquote() << tag() << ">> ZData::KHM::SKHMTraces::restoreSettings..";
    TRestoreSteps steps;
    // Restoring needs the store for the group and the formatter for reading the trace files, so
    // both are checked.
    steps.ready = [this] { return Z_ASSERT_PTR(_traces_store) && Z_ASSERT_PTR(_traces_formatter); };
    steps.restore_group = [this](ZCore::ZSettings& settings) {
        _traces_store->restoreSettings(settings);
        restoreHolderPalette(settings);
    };
    // The profile is outside input: no more entries are read than the
    // store holds traces. The reader takes a file by its content, whatever
    // its name, so a file that loaded under any name comes back.
    steps.max_entries = KHMTracesStore::MAX_TRACES;
    // Room is tested first, so a full store stops the entry before its file is opened.
    steps.load_entry = [this](const QString& path) { return hasRoomFor(_traces_store) && loadTraceFile(path); };
    restoreTraces(steps);
}

void SKHMTraces::restoreHolderPalette(ZCore::ZSettings& settings)
{
    // The traces page offers the four colours and the custom one; another
    // number would keep whatever colour the holder had.
    const qint64 palette = settings.value<qint64>(kPalette, 0);
    // Checked while still 64 bits wide: narrowed to quint8 first, 256 would turn into 0 and pass
    // unnoticed.
    if (palette < 0 || palette > PALETTE_CUSTOM)
        qWarning().noquote() << tag()
                             << QStringLiteral(">> trace_holder_palette %1 in the profile is not offered, 0 taken").arg(palette);
    _holder_palette = palette < 0 || palette > PALETTE_CUSTOM ? quint8(0) : quint8(palette);
    _holder_custom_enabled = settings.value<bool>(kCustomEnabled, false);
    // With the custom colour off, the colour held so far is left unchanged.
    if (!_holder_custom_enabled)
        return;
    const YAML::Node node = settings.value(kCustomColor);
    // A missing or non-scalar entry takes the default colour and keeps the custom colour on.
    // Scalar text that is no colour, such as "abc", gives an invalid QColor instead, which
    // switches the custom colour off below and leaves the held colour as it was.
    const QString text = node.IsScalar() ? QString::fromStdString(node.Scalar()) : kDefaultCustomColor;
    const QColor color(text);
    if (color.isValid())
        _holder_custom_color = color;
    else
        _holder_custom_enabled = false;
}

} // namespace KHM
} // namespace ZData
