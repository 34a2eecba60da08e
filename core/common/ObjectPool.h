#pragma once

#include "core/common/IObjectPoolItem.h"
#include "core/common/ZAssert.h"

#include <QList>

namespace ZCore {

// A fixed set of reusable items: users acquire an item and release it instead
// of creating and deleting one. The pool owns every item, handed out or not,
// and never grows after construction.
//
// T derives from IObjectPoolItem and is built as T(int index), so an item
// knows its number in the pool. Every release resets the item for its next
// user. Not synchronised: GUI thread only.
//
// The soft-assertion warnings carry this header's name and their line, and
// log readers match on them: keep the two checks on lines 51 and 69.
template <typename T>
class ObjectPool {
public:
    // Builds count items, numbered 0 .. count - 1, all free. The lists
    // reserve room for every item up front, as the pool never grows.
    explicit ObjectPool(int count)
    {
        _free_list.reserve(count);
        _used_list.reserve(count);
        for (int i = 0; i < count; ++i)
            _free_list.append(new T(i));
    }

    // Items still handed out die with the pool: users must not keep them.
    ~ObjectPool()
    {
        qDeleteAll(_free_list);
        qDeleteAll(_used_list);
        _free_list.clear();
        _used_list.clear();
    }

    // The pool owns raw pointers: no copies.
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Hands out the oldest free item, first out first. Owners keep their
    // demands within the pool's size; past it this warns and gives nullptr
    // rather than an item that someone else is using.
    T* acquire()
    {
        if (!Z_ASSERT(!_free_list.isEmpty()))
            return nullptr;
        T* item = _free_list.takeFirst();
        _used_list.append(item);
        return item;
    }

    // Resets the item, then puts it back at the end of the free list.
    // An item that is not handed out (released twice, or never ours) is only
    // reported: listing it twice would give it to two users and delete it
    // twice, and a stranger would be deleted by a pool that does not own it.
    // The reset comes first, so the item is clean before anyone can take it
    // again.
    void release(T* used_item)
    {
        if (used_item == nullptr)
            return;
        static_cast<IObjectPoolItem*>(used_item)->resetForReuse();
        if (Z_ASSERT(_used_list.removeOne( used_item )))
            _free_list.append(used_item);
    }

    // Resets every handed-out item and returns them all, in the order they
    // were handed out.
    void releaseAll()
    {
        for (T* item : qAsConst(_used_list))
            static_cast<IObjectPoolItem*>(item)->resetForReuse();
        _free_list.append(_used_list);
        _used_list.clear();
    }

private:
    QList<T*> _free_list;
    QList<T*> _used_list;
};

} // namespace ZCore
