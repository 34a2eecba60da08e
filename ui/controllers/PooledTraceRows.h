#pragma once

#include "core/common/ObjectPool.h"

#include <QLayout>
#include <QList>

namespace Controller {

// The rows of a charts page's list of the selected view's stored traces:
// a fixed pool of rows (Entry, an Ui::Components::ATracesListEntry) built
// once, taken into a layout while a trace is listed and given back when it
// goes. A row keeps the index of its trace in the traces store; not every
// trace has a row, so a row's place in the list is not its index.
template <typename Entry>
class PooledTraceRows {
public:
    PooledTraceRows(QLayout* layout, int count)
        : _layout(layout)
        , _pool(count)
    {
        // The pool hands out its free items first in, first out: take each
        // once to build it, then give all back in the same order.
        for (int i = 0; i < count; ++i)
            _pool.acquire()->create();
        _pool.releaseAll();
    }
    ~PooledTraceRows() { takeOutOfLayout(); }

    PooledTraceRows(const PooledTraceRows&) = delete;
    PooledTraceRows& operator=(const PooledTraceRows&) = delete;

    // A free row for the trace at trace_index, at the end of the list;
    // null when all rows are taken.
    Entry* take(int trace_index)
    {
        Entry* entry = _pool.acquire();
        if (!entry)
            return nullptr;
        _used << entry;
        if (_layout)
            _layout->addWidget(entry);
        entry->setTraceIndex(trace_index);
        return entry;
    }

    void releaseAll()
    {
        takeOutOfLayout();
        _used.clear();
        _pool.releaseAll();
    }

    // The trace at trace_index leaves the store: its row, if it has one,
    // goes back to the pool, and the rows of the traces after it follow
    // them one place down.
    void removeTrace(int trace_index)
    {
        Entry* removed = nullptr;
        for (Entry* entry : qAsConst(_used)) {
            if (entry->traceIndex() == trace_index) {
                removed = entry;
                break;
            }
        }
        if (removed) {
            if (_layout)
                _layout->removeWidget(removed);
            _used.removeOne(removed);
            _pool.release(removed);
        }
        for (Entry* entry : qAsConst(_used)) {
            if (entry->traceIndex() > trace_index)
                entry->setTraceIndex(entry->traceIndex() - 1);
        }
    }

    // The rows in use, in list order.
    const QList<Entry*>& entries() const { return _used; }

private:
    void takeOutOfLayout()
    {
        if (!_layout)
            return;
        for (Entry* entry : qAsConst(_used))
            _layout->removeWidget(entry);
    }

    QLayout* _layout = nullptr;
    ZCore::ObjectPool<Entry> _pool;
    QList<Entry*> _used;
};

} // namespace Controller
