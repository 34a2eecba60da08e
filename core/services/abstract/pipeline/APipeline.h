#pragma once

#include "core/common/ZAssert.h"
#include "core/services/abstract/pipeline/IPipelineStep.h"

#include <QDebug>
#include <QVector>
#include <algorithm>

namespace ZData {

// An ordered list of owned steps run over a copy of each slice.
template <typename T>
class APipeline {
public:
    APipeline() = default;
    // Owns raw step pointers: no copies.
    APipeline(const APipeline&) = delete;
    APipeline& operator=(const APipeline&) = delete;

    virtual ~APipeline()
    {
        qDeleteAll(_steps);
        _steps.clear();
    }

    // Takes ownership of the step and appends it.
    virtual void addStep(IPipelineStep<T>* step)
    {
        if (!Z_ASSERT_PTR(step))
            return;
        step->attach(this);
        _steps.append(step);
    }

    // An index outside the list is ignored.
    virtual void removeStep(int idx)
    {
        if (idx < 0 || idx >= _steps.size())
            return;
        IPipelineStep<T>* step = _steps.takeAt(idx);
        delete step;
    }

    virtual void clear()
    {
        qDeleteAll(_steps);
        _steps.clear();
    }

    // destination becomes a copy of source, then every step (unless
    // bypassed) runs over it in order. An empty source leaves destination
    // as it was, so the charts keep the last good slice.
    virtual void execute(const QVector<T>& source, QVector<T>& destination)
    {
        if (source.isEmpty()) {
            qDebug().noquote() << "APipeline" << ">> source data is empty, skipping execution..";
            return;
        }
        if (&destination != &source) {
            // Element copy into destination's own buffer (kept from the last
            // run): the steps below write in place and must never reach the
            // source through a shared buffer.
            destination.resize(source.size());
            std::copy(source.cbegin(), source.cend(), destination.begin());
        }
        if (_bypass)
            return;
        for (IPipelineStep<T>* step : qAsConst(_steps))
            step->execute(destination);
    }

    const QVector<IPipelineStep<T>*>& getSteps() const { return _steps; }
    bool isBypass() const { return _bypass; }
    void setBypass(bool bypass) { _bypass = bypass; }

protected:
    QVector<IPipelineStep<T>*> _steps;
    bool _bypass = false;
};

} // namespace ZData
