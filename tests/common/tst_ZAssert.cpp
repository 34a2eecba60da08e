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
    // The build has the compiler name its sources from the top of the tree,
    // whether it was given them absolute or relative to the build folder (a
    // compiler cache with a base folder), wherever that folder is.
    void compilerNamesTheSourceFromTheTree()
    {
        QCOMPARE(QString::fromUtf8(__FILE__), QStringLiteral("tests/common/tst_ZAssert.cpp"));
    }
    // However the compiler was given the file, the warning names it from
    // the top of the source tree.
    void sourceNameIsRelativeToTheTree_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("absolute") << QByteArray(TESSALY_SOURCE_DIR "core/common/ZMath.cpp") << "core/common/ZMath.cpp";
        QTest::newRow("from a build folder") << QByteArray("../core/common/ZMath.cpp") << "core/common/ZMath.cpp";
        QTest::newRow("from a nested build folder") << QByteArray("../../ui/forms/MainWindow.cpp")
                                                    << "ui/forms/MainWindow.cpp";
        QTest::newRow("already relative") << QByteArray("charts/WBQ/ZWBQMark.cpp") << "charts/WBQ/ZWBQMark.cpp";
    }
    void sourceNameIsRelativeToTheTree()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QCOMPARE(QString::fromUtf8(ZCore::softAssertSourceName(file.constData())), name);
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
