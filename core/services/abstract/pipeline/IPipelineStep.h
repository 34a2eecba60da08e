#pragma once

#include <QVector>

namespace ZData {

template <typename T>
class APipeline;

// One processing step over the points of a sweep, working in place.
template <typename T>
class IPipelineStep {
public:
    virtual ~IPipelineStep() {}
    // Runs over points[from, to) only; the others are left as they are.
    virtual void executeRange(QVector<T>& points, int from, int to) = 0;
    void execute(QVector<T>& points) { executeRange(points, 0, points.size()); }
    // True when what the step applies (its values, what it worked out from
    // them) changed since its last run: the points of that run are stale.
    virtual bool changedSinceLastRun() { return false; }
    // Stores the pipeline that holds the step; the step does not own it.
    virtual void attach(APipeline<T>* pipeline) = 0;
};

} // namespace ZData
