/*
 * Answers trace code through IKHMTraceSource from two public members, which a test fills directly
 * or through setRange. Nothing is signalled when they change, so a reader sees new data only at
 * its next call. The vectors handed out are Qt's implicitly shared copies, so a later edit of the
 * members leaves them as they were.
 */
#pragma once

#include "core/services/khm/trm/IKHMTraceSource.h"

#include <QMap>

// Scan ranges and a holder curve set by the test, standing for the data
// scan's.
class FakeKHMTraceSource : public ZData::KHM::TrM::IKHMTraceSource {
public:
    struct TRange {
        ZData::KHM::TrM::TKHMRangeParams params;
        QVector<ZData::KHM::DS::KHMScanPoint> points;
    };

    bool rangeParams(ZData::KHM::EKHMRangeNo range, ZData::KHM::TrM::TKHMRangeParams& params) const override
    {
        // An unknown range leaves params as the caller had it, so only the return value tells that
        // nothing was filled in.
        if (!ranges.contains(range))
            return false;
        params = ranges.value(range).params;
        return true;
    }
    void copyRangeData(ZData::KHM::EKHMRangeNo range, QVector<ZData::KHM::DS::KHMScanPoint>& out) const override
    {
        out = ranges.value(range).points;
    }
    QVector<ZData::KHM::DS::KHMScanPoint> holderData() const override { return holder; }

    // A range of the given points from their first to their last frequency.
    void setRange(ZData::KHM::EKHMRangeNo range, const QVector<ZData::KHM::DS::KHMScanPoint>& points,
                  quint8 bw_index = 0)
    {
        TRange entry;
        // Points carry megahertz while TFrequency takes hertz: a first point at 24 gives 24e6.
        // Without points both limits are 0.
        entry.params.start = ZCore::TFrequency(points.isEmpty() ? 0.0 : double(points.first().frequency) * 1e6);
        entry.params.stop = ZCore::TFrequency(points.isEmpty() ? 0.0 : double(points.last().frequency) * 1e6);
        entry.params.points = points.size();
        entry.params.bw_index = bw_index;
        entry.points = points;
        ranges.insert(range, entry);
    }

    QMap<ZData::KHM::EKHMRangeNo, TRange> ranges;
    QVector<ZData::KHM::DS::KHMScanPoint> holder;
};
