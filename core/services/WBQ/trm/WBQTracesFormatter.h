#pragma once

#include "core/common/ITaggable.h"
#include "core/services/abstract/trm/TraceTextLines.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace ZData {
namespace WBQ {

class SWBQCalibration;
class SWBQDataScan;
class SWBQDeviceParams;
class SWBQTraces;

namespace TrM {

class IWBQTracesFillStrat;
class IWBQTracesFormatStrat;
class WBQTraceData;

// Turns the current scan into a trace, loads trace files and saves traces,
// choosing the fill and format strategies by the file suffix ("s1p", "s2p",
// "s21p", in any case). Failures the user must see go to a warning box.
class WBQTracesFormatter : public ZCore::ITaggable {
public:
    // A larger file is refused before it is read.
    static constexpr qint64 MAX_FILE_BYTES = ZData::TrM::TraceTextLines::MAX_FILE_BYTES;

    // None of the services is owned; each is required.
    WBQTracesFormatter(SWBQCalibration* wbq_calib, SWBQDataScan* wbq_ds, SWBQDeviceParams* wbq_dp,
                       SWBQTraces* wbq_traces);
    ~WBQTracesFormatter() override;

    QString tag() const override;

    // A new trace filled from the current scan, owned by the caller; null
    // when the suffix has no fill strategy or there is no scan range.
    WBQTraceData* createTrace(const QString& suffix);
    // createTrace of the suffix of a scan channel (0 both, 1 S11, 2 S21).
    WBQTraceData* createTraceForChannel(quint16 channel);
    // A new trace read from the file, owned by the caller and tied to the
    // file, or null (reported) when the file is missing, unreadable, of an
    // unknown kind, larger than MAX_FILE_BYTES, holds no point or more points
    // than a sweep can.
    WBQTraceData* loadTrace(const QString& path);
    // Stamps the current bandwidth and reference impedance on the trace and
    // writes it; a trace without points in a channel the format needs is
    // refused. Everything is checked before the file is touched and the
    // file is replaced only by a complete write: a refused or failed save
    // leaves both the file and the trace as they were.
    bool saveTrace(WBQTraceData* trace, const QString& path);
    bool saveCurrentScan(const QString& path);
    IWBQTracesFormatStrat* findFormatStrategy(const QString& path) const;

    // The file suffix of a scan channel; empty for an unknown channel.
    static QString suffixForChannel(quint16 channel);

private:
    void report(const QString& message) const;
    // The channels the format needs that the trace holds no point of, as
    // "S11, S21"; empty when it can be written.
    static QString missingChannels(const WBQTraceData& trace, const IWBQTracesFormatStrat& format_strat);

    SWBQCalibration* _wbq_calib;
    SWBQDataScan* _wbq_ds;
    SWBQDeviceParams* _wbq_dp;
    SWBQTraces* _wbq_traces;
    QHash<QString, IWBQTracesFillStrat*> _fill_strats;
    QHash<QString, IWBQTracesFormatStrat*> _format_strats;
};

} // namespace TrM
} // namespace WBQ
} // namespace ZData
