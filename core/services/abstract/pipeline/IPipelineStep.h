#pragma once

#include <QVector>

namespace ZData {

template <typename T>
class APipeline;

// One processing step over the points of a slice, working in place.
template <typename T>
class IPipelineStep {
public:
    virtual ~IPipelineStep() {}
    virtual void execute(QVector<T>& points) = 0;
    // Stores the pipeline that holds the step; the step does not own it.
    virtual void attach(APipeline<T>* pipeline) = 0;
};

} // namespace ZData
