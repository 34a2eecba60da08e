#pragma once

#include "core/common/ITaggable.h"
#include "core/services/abstract/trm/TraceTextLines.h"
#include "core/services/khm/EKHMRangeNo.h"

#include <QString>
#include <functional>

class QIODevice;

namespace ZData {
namespace KHM {

class SKHMCalibration;
class SKHMDeviceParams;
class SKHMTraces;

namespace TrM {

class IKHMTraceSource;
class IKHMTracesFillStrat;
class IKHMTracesFormatStrat;
class KHMTraceData;

// Makes traces of the scan ranges, loads trace files and saves traces.
// Failures the user must see go to a warning box.
class KHMTracesFormatter : public ZCore::ITaggable {
public:
    // A larger file is refused before it is read.
    static constexpr qint64 MAX_FILE_BYTES = ZData::TrM::TraceTextLines::MAX_FILE_BYTES;

    // Nothing is owned; each is required. The source stands for the data
    // scan's ranges.
    KHMTracesFormatter(SKHMCalibration* khm_calib, const IKHMTraceSource* khm_source, SKHMDeviceParams* khm_dp,
                       SKHMTraces* khm_traces);
    ~KHMTracesFormatter() override;

    QString tag() const override;

    // A new trace of the range's current points, owned by the caller; null
    // when the range does not exist.
    KHMTraceData* createTrace(EKHMRangeNo range);
    // A new trace read from the file, owned by the caller and tied to the
    // file, or null: a missing file is logged, one that cannot be opened,
    // is larger than MAX_FILE_BYTES or has an impossible points count is
    // told in a box.
    KHMTraceData* loadTrace(const QString& path);
    // Stamps the bandwidth of the range's bandwidth index on the trace and
    // writes it. The bandwidth is checked before the file is touched and
    // the file is replaced only by a complete write: a refused or failed
    // save leaves both the file and the trace as they were.
    bool saveTrace(KHMTraceData* trace, const QString& path, EKHMRangeNo range);
    // Writes a trace of the range's current points; nothing is kept.
    bool saveRangeTrace(const QString& path, EKHMRangeNo range);

    // The save both formatters share: the bandwidth of the range's index,
    // then the text through the writer, under the caller's tag and log text.
    static bool saveWith(const ZCore::ITaggable& owner, const SKHMDeviceParams* khm_dp,
                         const IKHMTraceSource* khm_source, KHMTraceData* trace, const QString& path,
                         EKHMRangeNo range, const QString& log_text,
                         const std::function<void(QIODevice*)>& writer);

private:
    SKHMCalibration* _khm_calib;
    const IKHMTraceSource* _khm_source;
    SKHMDeviceParams* _khm_dp;
    SKHMTraces* _khm_traces;
    IKHMTracesFillStrat* _fill_strat;
    IKHMTracesFormatStrat* _format_strat;
};

} // namespace TrM
} // namespace KHM
} // namespace ZData
