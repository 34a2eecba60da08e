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
    void sourceNameIsInsideTheTree_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("absolute") << QStringLiteral(TESSALY_SOURCE_DIR "core/common/ObjectPool.h")
                                  << "core/common/ObjectPool.h";
        QTest::newRow("relative to the build folder") << "../core/common/ObjectPool.h" << "core/common/ObjectPool.h";
        QTest::newRow("relative to a test folder") << "../../tests/common/tst_ZAssert.cpp"
                                                   << "tests/common/tst_ZAssert.cpp";
        QTest::newRow("dot") << "./core/x.cpp" << "core/x.cpp";
    }
    void sourceNameIsInsideTheTree()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        const QByteArray path = file.toUtf8();
        QCOMPARE(QString::fromUtf8(ZCore::softAssertSourceName(path.constData())), name);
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
