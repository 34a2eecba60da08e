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
    void passingExpressionLogsNothing()
    {
        TestSupport::LogCapture log;
        QVERIFY(Z_ASSERT(1 + 1 == 2));
        QVERIFY(log.entries().isEmpty());
    }
};

TESSALY_TEST_CLASS(TestZAssert)
#include "tst_ZAssert.moc"
