#pragma once

#include "core/common/ZAssert.h"

#include <QVector>
#include <QtGlobal>

namespace ZData {

// Runs a family's scan pipeline over the accumulated points and keeps the
// result for the charts. Owns its pipeline; the family builds it from its
// post-processing flag word. The points are the pipeline's.
template <typename Pipeline>
class AScanProcessor {
public:
    using Point = typename Pipeline::Point;
    AScanProcessor() = default;
    virtual ~AScanProcessor() { delete _scan_pipeline; }
    AScanProcessor(const AScanProcessor&) = delete;
    AScanProcessor& operator=(const AScanProcessor&) = delete;

    // Runs the pipeline from source into the processed points. Needs a
    // pipeline: rebuildPipeline() comes first.
    void process(const QVector<Point>& source)
    {
        if (!Z_ASSERT_PTR(_scan_pipeline))
            return;
        _last_source = &source;
        _whole_run_pending = false;
        _scan_pipeline->execute(source, _processed);
    }

    // The same for a source that changed only in [from, to) since the last
    // run: the pipeline runs over those points alone unless anything else
    // changed (see APipeline::executeChanged), another source is given or
    // invalidate() was called since.
    void processChanged(const QVector<Point>& source, int from, int to)
    {
        if (_whole_run_pending || &source != _last_source) {
            process(source);
            return;
        }
        if (Z_ASSERT_PTR(_scan_pipeline))
            _scan_pipeline->executeChanged(source, _processed, from, to);
    }

    // The next run goes over all points.
    void invalidate() { _whole_run_pending = true; }

    // Replaces the pipeline by one built from the flag word. The bypass
    // carries over: that keeps the pipeline on raw points while a
    // calibration turns the calibration switch off and on.
    void rebuildPipeline(quint16 post_process)
    {
        const bool bypass = _scan_pipeline ? _scan_pipeline->isBypass() : false;
        delete _scan_pipeline;
        _scan_pipeline = buildPipeline(post_process);
        _scan_pipeline->setBypass(bypass);
    }

    const QVector<Point>& getProcessed() const { return _processed; }
    void clearProcessed() { _processed.clear(); }
    // Null until the first rebuild. The data scan sets its bypass directly.
    Pipeline* getPipeline() const { return _scan_pipeline; }

protected:
    // A new pipeline, owned by the caller.
    virtual Pipeline* buildPipeline(quint16 post_process) const = 0;

private:
    Pipeline* _scan_pipeline = nullptr;
    QVector<Point> _processed;
    // What the last run went over.
    const QVector<Point>* _last_source = nullptr;
    bool _whole_run_pending = true;
};

} // namespace ZData
