#include "core/common/IObjectPoolItem.h"
#include "core/common/ObjectPool.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QObject>
#include <QTest>

namespace {

// Counts live items so the tests see exactly what the pool deletes.
class PoolItem : public QObject, public ZCore::IObjectPoolItem {
public:
    explicit PoolItem(int index_)
        : index(index_)
    {
        ++live;
    }
    ~PoolItem() override { --live; }

    void resetForReuse() override
    {
        ++resets;
        text.clear();
    }

    static int live;
    const int index;
    int resets = 0;
    QString text;
};

int PoolItem::live = 0;

using Pool = ZCore::ObjectPool<PoolItem>;

const QString EmptyPoolWarning = "Z_ASSERT core/common/ObjectPool @ 51\nfailed expression: !_free_list.isEmpty()";
const QString NotUsedWarning
    = "Z_ASSERT core/common/ObjectPool @ 69\nfailed expression: _used_list.removeOne( used_item )";

QList<int> drain(Pool& pool, int count)
{
    QList<int> indexes;
    for (int i = 0; i < count; ++i) {
        PoolItem* item = pool.acquire();
        indexes.append(item ? item->index : -1);
    }
    return indexes;
}

} // namespace

class TestObjectPool : public QObject {
    Q_OBJECT
private slots:
    void init() { PoolItem::live = 0; }
    void cleanup() { QCOMPARE(PoolItem::live, 0); }

    void handsOutInConstructionOrderThenWarns()
    {
        Pool pool(3);
        QCOMPARE(PoolItem::live, 3);
        TestSupport::LogCapture log;
        QCOMPARE(drain(pool, 3), (QList<int>{0, 1, 2}));
        QVERIFY(log.entries().isEmpty());

        QVERIFY(pool.acquire() == nullptr);
        QCOMPARE(log.texts(QtWarningMsg), QStringList{EmptyPoolWarning});
    }

    void releasedItemIsResetAndQueuedLast()
    {
        Pool pool(3);
        PoolItem* first = pool.acquire();
        PoolItem* second = pool.acquire();
        first->text = "in use";
        TestSupport::LogCapture log;

        pool.release(second);
        pool.release(first);
        QCOMPARE(first->resets, 1);
        QVERIFY(first->text.isEmpty());
        QVERIFY(log.entries().isEmpty());
        // First out first: the never-used item, then the oldest returned.
        QCOMPARE(drain(pool, 4), (QList<int>{2, 1, 0, -1}));
    }

    void releaseAllReturnsInHandOutOrder()
    {
        Pool pool(4);
        PoolItem* a = pool.acquire();
        PoolItem* b = pool.acquire();
        PoolItem* c = pool.acquire();
        pool.release(b);
        PoolItem* d = pool.acquire();
        QCOMPARE(d->index, 3);

        pool.releaseAll();
        QCOMPARE(a->resets, 1);
        QCOMPARE(b->resets, 1); // already free: not reset again
        QCOMPARE(c->resets, 1);
        QCOMPARE(d->resets, 1);
        QCOMPARE(drain(pool, 5), (QList<int>{1, 0, 2, 3, -1}));
    }

    void releaseOfNullChangesNothing()
    {
        Pool pool(1);
        TestSupport::LogCapture log;
        pool.release(nullptr);
        QVERIFY(log.entries().isEmpty());
        QCOMPARE(drain(pool, 1), QList<int>{0});
    }

    void doubleReleaseListsItemOnce()
    {
        Pool pool(2);
        PoolItem* a = pool.acquire();
        PoolItem* b = pool.acquire();
        pool.release(a);
        TestSupport::LogCapture log;
        pool.release(a);
        QCOMPARE(log.texts(QtWarningMsg), QStringList{NotUsedWarning});
        pool.release(b);

        // Twice in the free list would hand the same item to two users.
        QCOMPARE(drain(pool, 2), (QList<int>{0, 1}));
        QVERIFY(pool.acquire() == nullptr);
        // Destruction (cleanup) then deletes each item exactly once.
    }

    void strangerIsNotAdopted()
    {
        PoolItem stranger(99);
        {
            Pool pool(1);
            TestSupport::LogCapture log;
            pool.release(&stranger);
            QCOMPARE(log.texts(QtWarningMsg), QStringList{NotUsedWarning});
            QCOMPARE(drain(pool, 2), (QList<int>{0, -1}));
        }
        // The pool did not delete what it does not own.
        QCOMPARE(PoolItem::live, 1);
    }

    void destructionDeletesHandedOutItems()
    {
        {
            Pool pool(3);
            pool.acquire();
            pool.acquire();
        }
        QCOMPARE(PoolItem::live, 0);
    }
};

TESSALY_TEST_CLASS(TestObjectPool)
#include "tst_ObjectPool.moc"
