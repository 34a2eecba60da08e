#include "core/managers/ntf/ZNotification.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZCore::NM::ZNotification;
using ECategory = ZCore::NM::ZNotification::ECategory;

Q_DECLARE_METATYPE(ECategory)

class TestZNotification : public QObject {
    Q_OBJECT
private slots:
    void packsCategoryInTopByte()
    {
        const ZNotification key(ECategory::CHARTS, 2);
        QCOMPARE(key.packed(), Q_UINT64_C(0x0100000000000002));
        QCOMPARE(key.packed() >> 56, Q_UINT64_C(1));
        QCOMPARE(key.subtopic(), Q_UINT64_C(2));
        QCOMPARE(key.toString(), QStringLiteral("{category: ECategory::CHARTS, subtopic: 2}"));
    }

    void subtopicKeepsLow56Bits()
    {
        const ZNotification key(ECategory::UI, Q_UINT64_C(0xABCD123456789ABC));
        QCOMPARE(key.subtopic(), Q_UINT64_C(0x00CD123456789ABC));
        QCOMPARE(key.category, ECategory::UI);
        QCOMPARE(key.packed(), Q_UINT64_C(0x04CD123456789ABC));
    }

    void packedFormRoundTrips()
    {
        const quint64 packed = Q_UINT64_C(0xFF00000000000007);
        const ZNotification key = ZNotification::fromPacked(packed);
        QCOMPARE(key.category, ECategory::UNDEFINED);
        QCOMPARE(key.subtopic(), Q_UINT64_C(7));
        QCOMPARE(key.packed(), packed);
        QVERIFY(key == ZNotification(ECategory::UNDEFINED, 7));
        QVERIFY(key != ZNotification(ECategory::APP, 7));
    }

    void hashIgnoresCategory()
    {
        const ZNotification charts(ECategory::CHARTS, Q_UINT64_C(0x0012345600000005));
        const ZNotification ui(ECategory::UI, 5);
        QCOMPARE(qHash(charts, 0), 5u);
        QCOMPARE(qHash(charts, 0x30u), 0x35u);
        QCOMPARE(qHash(ui, 0x30u), qHash(charts, 0x30u));
    }

    void categoryText_data()
    {
        QTest::addColumn<ECategory>("category");
        QTest::addColumn<QString>("text");
        QTest::newRow("APP") << ECategory::APP << "ECategory::APP";
        QTest::newRow("CHARTS") << ECategory::CHARTS << "ECategory::CHARTS";
        QTest::newRow("MANAGER") << ECategory::MANAGER << "ECategory::MANAGER";
        QTest::newRow("SERVICE") << ECategory::SERVICE << "ECategory::SERVICE";
        QTest::newRow("UI") << ECategory::UI << "ECategory::UI";
        QTest::newRow("UNDEFINED") << ECategory::UNDEFINED << "ECategory::UNDEFINED";
    }
    void categoryText()
    {
        QFETCH(ECategory, category);
        QFETCH(QString, text);
        TestSupport::LogCapture log;
        QCOMPARE(ZCore::EnumPrinter<ECategory>::toString(category), text);
        QVERIFY(log.entries().isEmpty());
    }

    void unknownCategoryPrintsNumberWithWarning()
    {
        TestSupport::LogCapture log;
        QCOMPARE(ZCore::EnumPrinter<ECategory>::toString(static_cast<ECategory>(200)), QStringLiteral("200"));
        QCOMPARE(log.texts(QtWarningMsg),
                 QStringList{"EnumPrinter >> got unknown value of [ enum ZCore::NM::ZNotification::ECategory ]: 200"});
    }
};

TESSALY_TEST_CLASS(TestZNotification)
#include "tst_ZNotification.moc"
