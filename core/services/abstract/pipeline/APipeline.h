#pragma once

#include "core/common/ZAssert.h"
#include "core/services/abstract/pipeline/IPipelineStep.h"

#include <QDebug>
#include <QVector>
#include <algorithm>

namespace ZData {

// An ordered list of owned steps run over a copy of the points: over all of
// them, or over the ones a slice changed.
template <typename T>
class APipeline {
public:
    using Point = T;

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
        _whole_run_pending = true;
    }

    // An index outside the list is ignored.
    virtual void removeStep(int idx)
    {
        if (idx < 0 || idx >= _steps.size())
            return;
        IPipelineStep<T>* step = _steps.takeAt(idx);
        delete step;
        _whole_run_pending = true;
    }

    virtual void clear()
    {
        qDeleteAll(_steps);
        _steps.clear();
        _whole_run_pending = true;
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
        _whole_run_pending = false;
        if (_bypass)
            return;
        for (IPipelineStep<T>* step : qAsConst(_steps))
            step->execute(destination);
    }

    // Brings destination up to date with a source that changed only in
    // [from, to) since the last run: those entries are copied and the steps
    // run over them alone. Everything runs again instead (execute) after a
    // change of the steps or of the bypass, when destination is not as long
    // as source, or when a step's values changed since its last run: the
    // result is always the one execute would give.
    virtual void executeChanged(const QVector<T>& source, QVector<T>& destination, int from, int to)
    {
        bool whole = _whole_run_pending || &destination == &source || destination.size() != source.size();
        if (!_bypass) {
            for (IPipelineStep<T>* step : qAsConst(_steps))
                whole = step->changedSinceLastRun() || whole;
        }
        if (whole || source.isEmpty()) {
            execute(source, destination);
            return;
        }
        from = qBound(0, from, source.size());
        to = qBound(from, to, source.size());
        if (from == to)
            return;
        std::copy(source.cbegin() + from, source.cbegin() + to, destination.begin() + from);
        if (_bypass)
            return;
        for (IPipelineStep<T>* step : qAsConst(_steps))
            step->executeRange(destination, from, to);
    }

    const QVector<IPipelineStep<T>*>& getSteps() const { return _steps; }
    bool isBypass() const { return _bypass; }
    void setBypass(bool bypass)
    {
        if (bypass != _bypass)
            _whole_run_pending = true;
        _bypass = bypass;
    }

protected:
    QVector<IPipelineStep<T>*> _steps;
    bool _bypass = false;
    // The next executeChanged runs over everything.
    bool _whole_run_pending = true;
};

} // namespace ZData
