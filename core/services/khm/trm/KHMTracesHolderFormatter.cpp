#include "KHMTracesHolderFormatter.h"

#include "core/common/ZAssert.h"
#include "core/services/khm/trm/IKHMTraceSource.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"
#include "core/services/khm/trm/KHMTracesFormatter.h"
#include "core/services/khm/trm/fill/KHMTracesFillStratS11.h"
#include "core/services/khm/trm/formats/KHMTracesHolderFormatStratS11Text.h"
#include "core/services/abstract/trm/TraceFileAccess.h"

#include <QDebug>

namespace ZData {
namespace KHM {
namespace TrM {

KHMTracesHolderFormatter::KHMTracesHolderFormatter(SKHMCalibration* khm_calib, const IKHMTraceSource* khm_source,
                                                   SKHMDeviceParams* khm_dp, SKHMTraces* khm_traces)
    : _khm_calib(khm_calib)
    , _khm_source(khm_source)
    , _khm_dp(khm_dp)
    , _khm_traces(khm_traces)
    , _fill_strat(new Fill::KHMTracesFillStratS11(khm_source))
    , _format_strat(new Formats::KHMTracesHolderFormatStratS11Text())
{
    Z_ASSERT_PTR(_khm_calib);
    Z_ASSERT_PTR(_khm_source);
    Z_ASSERT_PTR(_khm_dp);
    Z_ASSERT_PTR(_khm_traces);
}

KHMTracesHolderFormatter::~KHMTracesHolderFormatter()
{
    delete _fill_strat;
    delete _format_strat;
}

QString KHMTracesHolderFormatter::tag() const
{
    static const QString the_tag = QStringLiteral("KHMTracesHolderFormatter");
    return the_tag;
}

KHMTraceHolderData* KHMTracesHolderFormatter::createTraceHolder()
{
    TKHMRangeParams params;
    const bool has_range = _khm_source && _khm_source->rangeParams(EKHMRangeNo::FIRST, params);
    if (!Z_ASSERT(has_range))
        return nullptr;
    qInfo().noquote() << tag() << ">> creating new trace holder data..";
    auto* holder = new KHMTraceHolderData(params.start, params.stop, params.points, _khm_source);
    _fill_strat->fillHolder(holder);
    return holder;
}

bool KHMTracesHolderFormatter::saveTraceHolder(KHMTraceHolderData* holder, const QString& path)
{
    Formats::KHMTracesHolderFormatStratS11Text* format_strat = _format_strat;
    return KHMTracesFormatter::saveWith(*this, _khm_dp, _khm_source, holder, path, EKHMRangeNo::FIRST,
                                        QStringLiteral(">> saving trace holder data to: "),
                                        [format_strat, holder](QIODevice* device) { format_strat->write(holder, device); });
}

bool KHMTracesHolderFormatter::saveHolderSnapshot(const QString& path)
{
    KHMTraceHolderData* holder = createTraceHolder();
    if (!holder) {
        ZData::TrM::TraceFileAccess::reportNoScanRange(*this);
        return false;
    }
    const bool saved = saveTraceHolder(holder, path);
    delete holder;
    return saved;
}

} // namespace TrM
} // namespace KHM
} // namespace ZData
