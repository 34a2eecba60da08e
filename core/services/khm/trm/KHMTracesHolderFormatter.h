#pragma once

#include "core/common/ITaggable.h"

#include <QString>

namespace ZData {
namespace KHM {

class SKHMCalibration;
class SKHMDeviceParams;
class SKHMTraces;

namespace TrM {

class IKHMTraceSource;
class IKHMTracesFillStrat;
class KHMTraceHolderData;

namespace Formats {
class KHMTracesHolderFormatStratS11Text;
} // namespace Formats

// Makes trace-holder snapshots and saves them as trace files, with the
// bandwidth of range FIRST.
class KHMTracesHolderFormatter : public ZCore::ITaggable {
public:
    // Nothing is owned; each is required. The source stands for the data
    // scan's ranges and holder curve.
    KHMTracesHolderFormatter(SKHMCalibration* khm_calib, const IKHMTraceSource* khm_source,
                             SKHMDeviceParams* khm_dp, SKHMTraces* khm_traces);
    ~KHMTracesHolderFormatter() override;

    QString tag() const override;

    // A new holder with its first snapshot, owned by the caller; null when
    // there is no range FIRST.
    KHMTraceHolderData* createTraceHolder();
    // As KHMTracesFormatter::saveTrace, with a fresh snapshot.
    bool saveTraceHolder(KHMTraceHolderData* holder, const QString& path);
    // Writes a snapshot of the holder curve; nothing is kept.
    bool saveHolderSnapshot(const QString& path);

private:
    SKHMCalibration* _khm_calib;
    const IKHMTraceSource* _khm_source;
    SKHMDeviceParams* _khm_dp;
    SKHMTraces* _khm_traces;
    IKHMTracesFillStrat* _fill_strat;
    Formats::KHMTracesHolderFormatStratS11Text* _format_strat;
};

} // namespace TrM
} // namespace KHM
} // namespace ZData
