/*
 * Checks the record kept for an identified device: its empty state, how setFulltype() splits one
 * 16-bit number into type and state, and the text made from it. The same empty state is expected
 * from a reset record and from the manager's answer for an id it does not know, so both tests
 * share verifyEmpty().
 */
#include "core/common/EnumPrinter.h"
#include "core/managers/MDeviceID.h"
#include "core/managers/dmi/IDDeviceInfo.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZData::EDeviceClasses;
using ZData::EDeviceStates;
using ZData::DMI::IDDeviceInfo;

// Lets the enum be a column of a QTest data table, which stores its values by meta type.
Q_DECLARE_METATYPE(ZData::EDeviceStates)

class TestIDDeviceInfo : public QObject {
    Q_OBJECT

    static void verifyEmpty(const IDDeviceInfo& info)
    {
        // The seen mark is left to the callers, as one expects 0 and the other 1. A failed check
        // returns from this helper only, so the calling test runs on.
        QVERIFY(info.portName.isEmpty());
        QVERIFY(info.id.isEmpty());
        QCOMPARE(info.firmwareVersion.toString(), QStringLiteral("0.0.0"));
        // setFulltype() gives at most 0xFFF, so this value can't be mistaken for a real type.
        QCOMPARE(info.type, quint16(0xFFFF));
        QCOMPARE(info.state, EDeviceStates::UNDEFINED);
        QCOMPARE(info.deviceClass, EDeviceClasses::DEFAULT);
    }

private slots:
    void unknownIdGivesTheEmptyRecord()
    {
        // Looking up an unknown id does not fail. The caller has to recognise the answer by its
        // empty id.
        const IDDeviceInfo info = ZData::MDeviceID::instance()->deviceInfo(QStringLiteral("7-7-7"));
        QCOMPARE(info.seen, quint16(0));
        verifyEmpty(info);
    }

    void resetKeepsTheSeenMark()
    {
        IDDeviceInfo info;
        // Every field that verifyEmpty() looks at gets another value first, so one that reset()
        // left alone would show.
        info.seen = 1;
        info.portName = QStringLiteral("ttyACM0");
        info.id = QStringLiteral("1-2-3");
        info.firmwareVersion = ZCore::TVersion(1, 2, 3);
        info.setFulltype(0x1064);
        info.deviceClass = EDeviceClasses::VNA_WBQ;
        info.reset();
        QCOMPARE(info.seen, quint16(1));
        verifyEmpty(info);
    }

    void fulltypeGivesTypeAndState_data()
    {
        QTest::addColumn<int>("fulltype");
        QTest::addColumn<int>("type");
        QTest::addColumn<EDeviceStates>("state");
        QTest::newRow("main application") << 0x0064 << 0x064 << EDeviceStates::MAINAPP;
        // The low 12 bits are the type and the top four the state: 0x1064 is type 0x064, or 100,
        // with a bit set above it.
        QTest::newRow("bootloader flag") << 0x1064 << 0x064 << EDeviceStates::BOOTLOADER;
        // Any of the top four bits means the bootloader.
        QTest::newRow("top bit") << 0x8008 << 0x008 << EDeviceStates::BOOTLOADER;
        QTest::newRow("all type bits") << 0x0FFF << 0xFFF << EDeviceStates::MAINAPP;
        // Even this value is split like the others, so the type comes out as 0xFFF and not 0xFFFF.
        QTest::newRow("unknown fulltype") << 0xFFFF << 0xFFF << EDeviceStates::BOOTLOADER;
    }
    void fulltypeGivesTypeAndState()
    {
        QFETCH(int, fulltype);
        QFETCH(int, type);
        QFETCH(EDeviceStates, state);
        IDDeviceInfo info;
        info.setFulltype(quint16(fulltype));
        QCOMPARE(info.type, quint16(type));
        QCOMPARE(info.state, state);
    }

    void textOfARecord()
    {
        IDDeviceInfo info;
        info.id = QStringLiteral("10-20-30");
        info.deviceClass = EDeviceClasses::VNA_WBQ;
        info.setFulltype(0x1064);
        info.firmwareVersion = ZCore::TVersion(1, 2, 3);
        // The text begins with a line break, and the type is printed without the state bits or
        // leading zeros: 0x1064 appears as 0x64, the model number 100 looked up for its name.
        const QString expected = QStringLiteral("\nID:      10-20-30\nClass:   %1\nType:    %2 [ 0x64 ]\nState:   %3\n"
                                                "Version: 1.2.3\n")
                                     .arg(ZCore::EnumPrinter<EDeviceClasses>::toDisplayName(EDeviceClasses::VNA_WBQ),
                                          ZCore::EnumPrinter<>::modelDisplayName(100),
                                          ZCore::EnumPrinter<EDeviceStates>::toString(EDeviceStates::BOOTLOADER));
        QCOMPARE(info.toString(), expected);
    }
};

TESSALY_TEST_CLASS(TestIDDeviceInfo)
#include "tst_IDDeviceInfo.moc"
