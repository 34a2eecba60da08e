#pragma once

#include "core/common/ITaggable.h"
#include "core/services/khm/EKHMRangeNo.h"
#include "core/services/khm/ds/KHMPassLayout.h"
#include "core/services/khm/ds/KHMScanPoint.h"

#include <QVector>

namespace ZData {
namespace KHM {

class SKHMDataScan;

namespace DS {

class KHMRangeSliced;

// The points of one range's current pass, slice by slice at the indexes the
// range handed out. Owns the range.
class KHMDataScanAccumulator : public ZCore::ITaggable {
public:
    KHMDataScanAccumulator(SKHMDataScan* khm_ds, EKHMRangeNo range_no);
    ~KHMDataScanAccumulator() override;
    KHMDataScanAccumulator(const KHMDataScanAccumulator&) = delete;
    KHMDataScanAccumulator& operator=(const KHMDataScanAccumulator&) = delete;

    QString tag() const override;

    // Copies n points to start .. start + n - 1, growing the pass to fit
    // (new points are zero); the pass never shrinks here. n is bounded by
    // the points given.
    void addSlice(const QVector<KHMScanPoint>& points, quint16 start, quint16 n);
    // The layout of the slices stored next: one of another layout than the
    // pass held starts a new pass.
    void takeLayout(const KHMPassLayout& layout);
    // What the points held were measured under.
    const KHMPassLayout& getLayout() const { return _layout; }
    const QVector<KHMScanPoint>& getData() const { return _points; }
    bool hasData() const { return _has_data; }
    // Keeps the storage, so the next pass does not allocate.
    void clear();
    KHMRangeSliced* getRangeSliced() const { return _range; }
    EKHMRangeNo getRangeNo() const { return _range_no; }

private:
    SKHMDataScan* _khm_ds = nullptr;
    KHMRangeSliced* _range = nullptr;
    const EKHMRangeNo _range_no;
    QVector<KHMScanPoint> _points;
    KHMPassLayout _layout;
    bool _has_data = false;
};

} // namespace DS
} // namespace KHM
} // namespace ZData
