#include "core/common/ZAssert.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>

class TestZAssert : public QObject {
    Q_OBJECT
private slots:
    void failedPointerNamesMemberAndSource()
    {
        TestSupport::LogCapture log;
        const int* _ds = nullptr;
        QVERIFY(!Z_ASSERT_PTR(_ds));
        const QStringList warnings = log.texts(QtWarningMsg);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().startsWith("Z_ASSERT tests/common/tst_ZAssert @ "));
        QVERIFY(warnings.first().endsWith("\nfailed expression: (_ds) != nullptr"));
    }
    // However the compiler was handed the file, the name is its path in the tree.
    void sourceNameInsideTheTree_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("absolute") << QByteArray(TESSALY_SOURCE_DIR "core/common/ObjectPool.h")
                                  << QByteArray("core/common/ObjectPool.h");
        QTest::newRow("from the build folder") << QByteArray("../core/common/ObjectPool.h")
                                               << QByteArray("core/common/ObjectPool.h");
        QTest::newRow("already inside") << QByteArray("app/main.cpp") << QByteArray("app/main.cpp");
    }
    void sourceNameInsideTheTree()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, name);
        QCOMPARE(QByteArray(ZCore::softAssertSourceName(file.constData())), name);
    }
    void passingExpressionLogsNothing()
    {
        TestSupport::LogCapture log;
        QVERIFY(Z_ASSERT(1 + 1 == 2));
        QVERIFY(log.entries().isEmpty());
    }
};

TESSALY_TEST_CLASS(TestZAssert)
#include "tst_ZAssert.moc"
