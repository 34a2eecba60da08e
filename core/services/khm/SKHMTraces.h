#pragma once

#include "core/common/ISettingsRestorable.h"
#include "core/common/TSingleton.h"
#include "core/services/abstract/ASTraces.h"
#include "core/services/khm/EKHMRangeNo.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVector>
#include <memory>

namespace ZData {
namespace KHM {

class SKHMCalibration;
class SKHMDataScan;
class SKHMDeviceParams;

namespace TrM {
class IKHMTraceSource;
class KHMDataScanTraceSource;
class KHMTraceData;
class KHMTraceHolderData;
class KHMTracesFormatter;
class KHMTracesHolderFormatter;
class KHMTracesStore;
} // namespace TrM

// Traces service of the KHM spectrum analyzer: up to six traces beside the
// live sweep, taken from a scan range or loaded from trace files, the
// trace-holder snapshot, the holder settings the chart views read on every
// sweep, and the "Traces" section of the profile.
class SKHMTraces : public ZData::Abstract::ASTraces,
                   public ZCore::ISettingsRestorable,
                   public ZCore::TSingleton<SKHMTraces> {
    Q_OBJECT
    friend class ZCore::TSingleton<SKHMTraces>;

public:
    // Holder palette entries 0..3 are fixed colours; 4 is the custom one.
    static constexpr quint8 PALETTE_CUSTOM = 4;

    ~SKHMTraces() override;

    QString tag() const override;
    void linkServices() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    // The formatters and the store live from loadResources to unloadResources.
    void loadResources() override;
    void unloadResources() override;

    // Where traces take their points from: the data scan's ranges unless
    // another source is set; takes effect at the next loadResources. Not
    // owned.
    void setTraceSource(TrM::IKHMTraceSource* source);

    // Stores the range's current points as a memory trace; false (and
    // nothing kept) when there is no range or the store is full.
    bool saveToMemory(EKHMRangeNo range);
    // Saves the range's current points; nothing is stored.
    bool saveTraceFile(const QString& path, EKHMRangeNo range);
    // Saves a fresh snapshot of the holder curve; nothing is stored.
    bool saveTraceHolderFile(const QString& path);
    // Loads the file into a new trace of the store; false when the file did
    // not load or the store is full (the trace is then not kept).
    bool loadTraceFile(const QString& path);
    // Saves a stored trace and ties it to the new file.
    bool saveTrace(TrM::KHMTraceData* trace, const QString& path, EKHMRangeNo range);

    // A new holder with its first snapshot becomes the current holder.
    void createTraceHolder();
    // Takes the current holder out of the store; it is deleted once the
    // removal has been delivered.
    void removeTraceHolder();
    // The holder made last while it exists; null once the store removed,
    // cleared or dropped it.
    TrM::KHMTraceHolderData* getCurrentHolder() const;

    quint8 getHolderMode() const;
    void setHolderMode(quint8 mode);
    quint8 getHolderPalette() const;
    void setHolderPalette(quint8 palette);
    bool isHolderPaletteCustomEnabled() const;
    QColor getHolderPaletteCustomColor() const;
    // Also enables the custom colour.
    void setHolderPaletteCustomColor(const QColor& color);
    // Flips the flag and returns its new value; chart views restart their
    // minimum and maximum curves when it changed.
    bool toggleHolderRefresh();
    bool getHolderRefresh() const;

    // Null while the service is unloaded.
    TrM::KHMTracesStore* getTracesStore() const;
    // Positions in the profile's list of trace files that did not load at
    // the last restore.
    const QVector<qint16>& getFailedTraceIndices() const;

public slots:
    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

private:
    SKHMTraces();

    // The holder's palette keys of the "Traces" group.
    void restoreHolderPalette(ZCore::ZSettings& settings);

    const TrM::IKHMTraceSource* traceSource() const;

    SKHMCalibration* _khm_calib = nullptr;
    SKHMDataScan* _khm_ds = nullptr;
    SKHMDeviceParams* _khm_dp = nullptr;
    TrM::KHMTracesFormatter* _traces_formatter = nullptr;
    TrM::KHMTracesHolderFormatter* _holder_formatter = nullptr;
    TrM::KHMTracesStore* _traces_store = nullptr;
    bool _holder_refresh = false;
    // Guarded: the store deletes the holder on removal, clearing and restore.
    QPointer<TrM::KHMTraceHolderData> _current_holder;
    quint8 _holder_mode = 0;
    quint8 _holder_palette = 0;
    QColor _holder_custom_color = QColor(0x0A, 0xBA, 0xB5);
    bool _holder_custom_enabled = false;
    std::unique_ptr<TrM::KHMDataScanTraceSource> _data_scan_source;
    TrM::IKHMTraceSource* _trace_source = nullptr;
};

} // namespace KHM
} // namespace ZData
