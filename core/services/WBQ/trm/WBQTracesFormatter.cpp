#include "WBQTracesFormatter.h"

#include "core/common/ZAssert.h"
#include "core/common/ZConstants.h"
#include "core/common/modules/Dialogs.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/abstract/trm/TraceFileAccess.h"
#include "core/services/WBQ/trm/fill/WBQTracesFillStratS11.h"
#include "core/services/WBQ/trm/fill/WBQTracesFillStratS21.h"
#include "core/services/WBQ/trm/formats/WBQTracesFormatStratS11Text.h"
#include "core/services/WBQ/trm/formats/WBQTracesFormatStratS21Text.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cmath>
#include <memory>

namespace ZData {
namespace WBQ {
namespace TrM {

WBQTracesFormatter::WBQTracesFormatter(SWBQCalibration* wbq_calib, SWBQDataScan* wbq_ds,
                                       SWBQDeviceParams* wbq_dp, SWBQTraces* wbq_traces)
    : _wbq_calib(wbq_calib)
    , _wbq_ds(wbq_ds)
    , _wbq_dp(wbq_dp)
    , _wbq_traces(wbq_traces)
{
    Z_ASSERT_PTR(_wbq_calib);
    Z_ASSERT_PTR(_wbq_ds);
    Z_ASSERT_PTR(_wbq_dp);
    Z_ASSERT_PTR(_wbq_traces);

    using namespace ZCore::Constants;
    _fill_strats.insert(EXT_TRACE_S1P, new Fill::WBQTracesFillStratS11(1));
    _fill_strats.insert(EXT_TRACE_S2P, new Fill::WBQTracesFillStratS21());
    _fill_strats.insert(EXT_TRACE_S21P, new Fill::WBQTracesFillStratS11(2));
    _format_strats.insert(EXT_TRACE_S1P, new Formats::WBQTracesFormatStratS11Text(1));
    _format_strats.insert(EXT_TRACE_S2P, new Formats::WBQTracesFormatStratS21Text());
    _format_strats.insert(EXT_TRACE_S21P, new Formats::WBQTracesFormatStratS11Text(2));
}

WBQTracesFormatter::~WBQTracesFormatter()
{
    qDeleteAll(_fill_strats);
    qDeleteAll(_format_strats);
}

QString WBQTracesFormatter::tag() const
{
    static const QString the_tag = QStringLiteral("WBQTracesFormatter");
    return the_tag;
}

QString WBQTracesFormatter::suffixForChannel(quint16 channel)
{
    // Indexed by the scan channel: 0 both, 1 S11, 2 S21.
    static const QStringList suffixes = {ZCore::Constants::EXT_TRACE_S2P, ZCore::Constants::EXT_TRACE_S1P,
                                         ZCore::Constants::EXT_TRACE_S21P};
    return channel < suffixes.size() ? suffixes.at(channel) : QString();
}

WBQTraceData* WBQTracesFormatter::createTrace(const QString& suffix)
{
    IWBQTracesFillStrat* fill_strat = _fill_strats.value(suffix.toLower(), nullptr);
    Z_ASSERT_PTR(fill_strat);
    DS::WBQRangeSliced* scan_range = _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
    Z_ASSERT_PTR(scan_range);
    if (!fill_strat || !scan_range)
        return nullptr;

    qInfo().noquote() << tag() << ">> creating new trace data..";
    const int points = static_cast<int>(qMin<quint32>(scan_range->getPoints(), maxScanPoints));
    auto* trace = new WBQTraceData(scan_range->getStart().hz(), scan_range->getStop().hz(), points);
    fill_strat->fill(trace);
    return trace;
}

WBQTraceData* WBQTracesFormatter::createTraceForChannel(quint16 channel)
{
    return createTrace(suffixForChannel(channel));
}

WBQTraceData* WBQTracesFormatter::loadTrace(const QString& path)
{
    QFile file;
    if (!ZData::TrM::TraceFileAccess::openForReading(*this, path, MAX_FILE_BYTES, file))
        return nullptr;
    IWBQTracesFormatStrat* format_strat = findFormatStrategy(path);
    if (!format_strat) {
        report(qtTrId("ql_err_trace_open_unsupported_file_format") + path);
        return nullptr;
    }

    qInfo().noquote() << tag() << ">> loading trace data from: " + path;
    WBQTraceData* trace = format_strat->read(&file);
    // The file is outside input: a text without points, or with more than a
    // sweep can hold, is no trace. Its texts count no points ahead: a file
    // holds what its lines give.
    const int held = trace ? trace->getPoints() : 0;
    if (!ZData::TrM::TraceFileAccess::holdsAllPoints(*this, held, held, path)) {
        delete trace;
        return nullptr;
    }
    if (trace->getPoints() > int(maxScanPoints)) {
        delete trace;
        report(qtTrId("ql_err_trace_too_many_points").arg(path, QString::number(maxScanPoints)));
        return nullptr;
    }
    trace->setFileInfo(file);
    return trace;
}

bool WBQTracesFormatter::saveTrace(WBQTraceData* trace, const QString& path)
{
    // Everything is checked before the file is opened, so that a refused
    // save leaves an existing file as it was.
    IWBQTracesFormatStrat* format_strat = findFormatStrategy(path);
    if (!format_strat) {
        report(qtTrId("ql_err_trace_save_unsupported_file_format") + path);
        return false;
    }
    if (!Z_ASSERT_PTR(trace) || !Z_ASSERT_PTR(_wbq_dp) || !Z_ASSERT_PTR(_wbq_calib) || !Z_ASSERT_PTR(_wbq_ds))
        return false;

    quint32 bandwidth = 0;
    if (!ZData::TrM::TraceFileAccess::bandwidthHz(*this, _wbq_dp->getBandwidths(), _wbq_calib->getBandwidthIdx(),
                                                 bandwidth))
        return false;
    // A file without the points its lines need would read as no trace at
    // all: refused, naming what the sweep did not measure.
    const QString missing = missingChannels(*trace, *format_strat);
    if (!missing.isEmpty()) {
        qWarning().noquote() << tag() << ">> trace holds no " + missing + " points for: " + path;
        report(qtTrId("ql_err_trace_save_no_channel_points").arg(missing, path));
        return false;
    }
    const float ref_impedance = _wbq_ds->getRefImpedance();
    const quint16 ohms = (ref_impedance >= 0.0f && ref_impedance < 65536.0f) ? static_cast<quint16>(ref_impedance) : 0;

    // What the stamps and the writer change, put back when the file cannot
    // be completed (the vectors are shared, copying them is cheap).
    const int old_bandwidth = trace->getBandwidthHz();
    const quint16 old_ohms = trace->getRefImpedance();
    QVector<QVector<ZData::TScanPoint>> old_channels;
    const quint16 channels = trace->getChannels() <= 2 ? trace->getChannels() : 0;
    for (quint16 ch = 1; ch <= channels; ++ch)
        old_channels.append(trace->getChannelData(ch));

    const bool saved = ZData::TrM::TraceFileAccess::write(
        *this, path, QIODevice::NotOpen,
        [&](QIODevice* device) {
            trace->setBandwidthHz(static_cast<int>(bandwidth));
            trace->setRefImpedance(ohms);
            qInfo().noquote() << tag() << ">> saving trace data to: " + path;
            format_strat->write(trace, device);
        },
        [&] {
            trace->setBandwidthHz(old_bandwidth);
            trace->setRefImpedance(old_ohms);
            for (quint16 ch = 1; ch <= channels; ++ch)
                trace->getChannelData(ch) = old_channels.at(ch - 1);
        });
    if (!saved)
        return false;
    trace->setFileInfo(QFile(path));
    return true;
}

bool WBQTracesFormatter::saveCurrentScan(const QString& path)
{
    // A suffix without a format (.txt, .csv) is the user's choice, not a
    // fault: saveTrace refuses it with its box before it needs a trace, so
    // none is taken for it.
    std::unique_ptr<WBQTraceData> trace(findFormatStrategy(path) ? createTrace(QFileInfo(path).suffix()) : nullptr);
    return saveTrace(trace.get(), path);
}

IWBQTracesFormatStrat* WBQTracesFormatter::findFormatStrategy(const QString& path) const
{
    // Names written by other tools often carry the suffix in capitals.
    return _format_strats.value(QFileInfo(path).suffix().toLower(), nullptr);
}

QString WBQTracesFormatter::missingChannels(const WBQTraceData& trace, const IWBQTracesFormatStrat& format_strat)
{
    QStringList missing;
    for (const quint16 channel : format_strat.neededChannels()) {
        if (trace.getPoints() <= 0 || trace.isChannelEmpty(channel))
            missing << (channel == 2 ? QStringLiteral("S21") : QStringLiteral("S11"));
    }
    return missing.join(QStringLiteral(", "));
}

void WBQTracesFormatter::report(const QString& message) const
{
    ZCore::UtilityModules::Dialogs::warning(tag() + QStringLiteral(" >> ") + message);
}

} // namespace TrM
} // namespace WBQ
} // namespace ZData
