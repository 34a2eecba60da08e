#include "KHMTracesFormatter.h"

#include "core/common/ZAssert.h"
#include "core/services/khm/SKHMDeviceParams.h"
#include "core/services/khm/trm/IKHMTraceSource.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/fill/KHMTracesFillStratS11.h"
#include "core/services/khm/trm/formats/KHMTracesFormatStratS11Text.h"
#include "core/services/abstract/trm/TraceFileAccess.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace ZData {
namespace KHM {
namespace TrM {

KHMTracesFormatter::KHMTracesFormatter(SKHMCalibration* khm_calib, const IKHMTraceSource* khm_source,
                                       SKHMDeviceParams* khm_dp, SKHMTraces* khm_traces)
    : _khm_calib(khm_calib)
    , _khm_source(khm_source)
    , _khm_dp(khm_dp)
    , _khm_traces(khm_traces)
    , _fill_strat(new Fill::KHMTracesFillStratS11(khm_source))
    , _format_strat(new Formats::KHMTracesFormatStratS11Text())
{
    Z_ASSERT_PTR(_khm_calib);
    Z_ASSERT_PTR(_khm_source);
    Z_ASSERT_PTR(_khm_dp);
    Z_ASSERT_PTR(_khm_traces);
}

KHMTracesFormatter::~KHMTracesFormatter()
{
    delete _fill_strat;
    delete _format_strat;
}

QString KHMTracesFormatter::tag() const
{
    static const QString the_tag = QStringLiteral("KHMTracesFormatter");
    return the_tag;
}

KHMTraceData* KHMTracesFormatter::createTrace(EKHMRangeNo range)
{
    TKHMRangeParams params;
    const bool has_range = _khm_source && _khm_source->rangeParams(range, params);
    if (!Z_ASSERT(has_range))
        return nullptr;
    qInfo().noquote() << tag() << ">> creating new trace data..";
    auto* trace = new KHMTraceData(params.start, params.stop, params.points);
    _fill_strat->fill(trace, range);
    return trace;
}

KHMTraceData* KHMTracesFormatter::loadTrace(const QString& path)
{
    QFile file;
    if (!ZData::TrM::TraceFileAccess::openForReading(*this, path, MAX_FILE_BYTES, file))
        return nullptr;
    qInfo().noquote() << tag() << ">> loading trace data from: " + path;
    KHMTraceData* trace = _format_strat->read(&file);
    if (!trace) {
        ZData::TrM::TraceFileAccess::reportDamagedHeader(*this, Formats::KHMTracesFormatStratS11Text::MAX_POINTS,
                                                         path);
        return nullptr;
    }
    // Any file reads as some header: one without all its points is no trace.
    if (!ZData::TrM::TraceFileAccess::holdsAllPoints(*this, trace->getPointsCount(), trace->getCountedPoints(),
                                                     path)) {
        delete trace;
        return nullptr;
    }
    trace->setFileInfo(file);
    return trace;
}

bool KHMTracesFormatter::saveTrace(KHMTraceData* trace, const QString& path, EKHMRangeNo range)
{
    IKHMTracesFormatStrat* format_strat = _format_strat;
    return saveWith(*this, _khm_dp, _khm_source, trace, path, range,
                    QStringLiteral(">> saving trace data to: "),
                    [format_strat, trace](QIODevice* device) { format_strat->write(trace, device); });
}

bool KHMTracesFormatter::saveRangeTrace(const QString& path, EKHMRangeNo range)
{
    KHMTraceData* trace = createTrace(range);
    if (!trace) {
        ZData::TrM::TraceFileAccess::reportNoScanRange(*this);
        return false;
    }
    const bool saved = saveTrace(trace, path, range);
    delete trace;
    return saved;
}

bool KHMTracesFormatter::saveWith(const ZCore::ITaggable& owner, const SKHMDeviceParams* khm_dp,
                                  const IKHMTraceSource* khm_source, KHMTraceData* trace, const QString& path,
                                  EKHMRangeNo range, const QString& log_text,
                                  const std::function<void(QIODevice*)>& writer)
{
    // Everything is checked before the file is opened, so that a refused
    // save leaves an existing file as it was.
    if (!Z_ASSERT_PTR(trace) || !Z_ASSERT_PTR(khm_dp) || !Z_ASSERT_PTR(khm_source))
        return false;
    const QVector<float>& bandwidths = khm_dp->getBandwidths();
    if (bandwidths.isEmpty()) {
        quint32 none = 0;
        return ZData::TrM::TraceFileAccess::bandwidthHz(owner, bandwidths, 0, none);
    }
    TKHMRangeParams params;
    if (!khm_source->rangeParams(range, params)) {
        qWarning().noquote() << owner.tag()
                             << ">> no scan range " + ZCore::EnumPrinter<EKHMRangeNo>::toString(range)
                                    + " to take the bandwidth from";
        ZData::TrM::TraceFileAccess::reportNoScanRange(owner);
        return false;
    }
    quint32 bandwidth = 0;
    if (!ZData::TrM::TraceFileAccess::bandwidthHz(owner, bandwidths, params.bw_index, bandwidth))
        return false;
    if (!ZData::TrM::TraceFileAccess::hasPoints(owner, trace->refreshPoints().size(), path))
        return false;

    const int old_bandwidth = trace->getBandwidthHz();
    const bool saved = ZData::TrM::TraceFileAccess::write(
        owner, path, QIODevice::Text,
        [&](QIODevice* device) {
            trace->setBandwidthHz(static_cast<int>(bandwidth));
            qInfo().noquote() << owner.tag() << log_text + path;
            writer(device);
        },
        [&] { trace->setBandwidthHz(old_bandwidth); });
    if (!saved)
        return false;
    trace->setFileInfo(QFile(path));
    return true;
}

} // namespace TrM
} // namespace KHM
} // namespace ZData
