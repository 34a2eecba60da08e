/*
 * Pins down how a device record is filled from what an instrument reports. A 16-bit full type goes
 * in through setFulltype(), which splits it into a 12-bit type and a bootloader or main-app state
 * and decides whether a pending reboot flag survives. The plain type is then the key for looking
 * up the device class and the required firmware in the MDevice singleton, which initTestCase()
 * initialises before the first lookup. The remaining tests cover what reset() keeps and how a
 * record is printed.
 */
#include "core/common/EDeviceClasses.h"
#include "core/common/EDeviceStates.h"
#include "core/common/TVersion.h"
#include "core/managers/MDevice.h"
#include "core/managers/TDeviceInfo.h"
#include "core/managers/TDeviceTypeEntry.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZCore::TVersion;
using ZData::EDeviceClasses;
using ZData::EDeviceStates;
using ZData::MDevice;
using ZData::TDeviceInfo;

// addColumn() and QFETCH pass values by metatype; this declaration lets the state enum be a column
// in the setFulltype() table.
Q_DECLARE_METATYPE(ZData::EDeviceStates)

class TestDeviceRecord : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(MDevice::instance()->init()); }

    void deviceTypeTable_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<EDeviceClasses>("device_class");
        QTest::addColumn<QString>("required");

        QTest::newRow("8 JNX") << 8 << EDeviceClasses::VNA_JNX << "2.2.0";
        QTest::newRow("9 JNX") << 9 << EDeviceClasses::VNA_JNX << "2.2.0";
        QTest::newRow("100 WBQ") << 100 << EDeviceClasses::VNA_WBQ << "1.2.3";
        QTest::newRow("107 WBQ") << 107 << EDeviceClasses::VNA_WBQ << "1.0.0";
        QTest::newRow("23 WBQ") << 23 << EDeviceClasses::VNA_WBQ << "1.0.3";
        QTest::newRow("104 KHM") << 104 << EDeviceClasses::KHM << "1.2.1";
        QTest::newRow("108 KHM") << 108 << EDeviceClasses::KHM << "1.0.0";
        QTest::newRow("124 KHM") << 124 << EDeviceClasses::KHM << "2.0.1";
        QTest::newRow("129 KHM") << 129 << EDeviceClasses::KHM << "1.0.1";
        QTest::newRow("120 KHM") << 120 << EDeviceClasses::KHM << "2.5.3";
        QTest::newRow("131 KHM") << 131 << EDeviceClasses::KHM << "1.0.3";
        QTest::newRow("133 KHM") << 133 << EDeviceClasses::KHM << "0.2.0";
        QTest::newRow("140 MYB") << 140 << EDeviceClasses::MYB << "1.0.0";
        // Unknown types, and models without a class of their own.
        QTest::newRow("0 unknown") << 0 << EDeviceClasses::DEFAULT << "0.0.0";
        QTest::newRow("10 model without class") << 10 << EDeviceClasses::DEFAULT << "0.0.0";
        QTest::newRow("101 unknown") << 101 << EDeviceClasses::DEFAULT << "0.0.0";
        QTest::newRow("0xFFF unknown") << 0xFFF << EDeviceClasses::DEFAULT << "0.0.0";
        // 0x1064 is type 100 with the bootloader bit 0x1000 set. The lookup does not mask that bit
        // off, so it misses the entry for 100: callers must pass the 12-bit type, not the full
        // type.
        QTest::newRow("0x1064 full type is no type") << 0x1064 << EDeviceClasses::DEFAULT << "0.0.0";
    }
    void deviceTypeTable()
    {
        QFETCH(int, type);
        QFETCH(EDeviceClasses, device_class);
        QFETCH(QString, required);
        const ZData::TDeviceTypeEntry& entry = MDevice::instance()->firmwareVersionFor(quint16(type));
        QCOMPARE(entry.deviceClass, device_class);
        QCOMPARE(entry.requiredFirmware.toString(), required);
    }

    void noTypeMapsToTheTestClass()
    {
        // setFulltype() keeps the low 12 bits as the type, so 0xFFF is the largest it can leave
        // and the loop covers all 4096 values.
        for (int type = 0; type <= 0xFFF; ++type)
            QVERIFY(MDevice::instance()->firmwareVersionFor(quint16(type)).deviceClass != EDeviceClasses::VNA_FQ_TEST);
    }

    // The type is the low 12 bits of the full type and the state follows from bit 0x1000: 0x1064
    // gives type 100 in the bootloader, 0x0064 gives type 100 in the main app. A flag of 1 stays
    // set just where the record enters the bootloader from another state; arriving in the main
    // app, or having been in the bootloader already, clears it.
    void setFulltype_data()
    {
        QTest::addColumn<EDeviceStates>("state_before");
        QTest::addColumn<int>("flag_before");
        QTest::addColumn<int>("fulltype");
        QTest::addColumn<EDeviceStates>("state");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("flag");

        using S = EDeviceStates;
        // The reboot the flag was set for: the device comes back in its bootloader.
        QTest::newRow("reset record, bootloader keeps flag") << S::UNDEFINED << 1 << 0x1064 << S::BOOTLOADER << 100 << 1;
        QTest::newRow("main app, bootloader keeps flag") << S::MAINAPP << 1 << 0x1064 << S::BOOTLOADER << 100 << 1;
        QTest::newRow("came back in main app") << S::UNDEFINED << 1 << 0x0064 << S::MAINAPP << 100 << 0;
        QTest::newRow("was in bootloader already") << S::BOOTLOADER << 1 << 0x1064 << S::BOOTLOADER << 100 << 0;
        QTest::newRow("no flag stays clear") << S::UNDEFINED << 0 << 0x1064 << S::BOOTLOADER << 100 << 0;
        QTest::newRow("0x0FFF is main app") << S::UNDEFINED << 1 << 0x0FFF << S::MAINAPP << 0xFFF << 0;
        QTest::newRow("0x1000 is bootloader") << S::UNDEFINED << 1 << 0x1000 << S::BOOTLOADER << 0 << 1;
        QTest::newRow("unknown 0xFFFF") << S::UNDEFINED << 0 << 0xFFFF << S::BOOTLOADER << 0xFFF << 0;
        QTest::newRow("main app again") << S::MAINAPP << 0 << 0x0068 << S::MAINAPP << 104 << 0;
    }
    void setFulltype()
    {
        QFETCH(EDeviceStates, state_before);
        QFETCH(int, flag_before);
        QFETCH(int, fulltype);
        QFETCH(EDeviceStates, state);
        QFETCH(int, type);
        QFETCH(int, flag);

        TDeviceInfo info;
        // The old state and the old flag decide the new flag, so both must be in place before
        // setFulltype() is called.
        info.state = state_before;
        info.rebootFlag = quint8(flag_before);
        info.setFulltype(quint16(fulltype));
        QCOMPARE(info.fulltype, quint16(fulltype));
        QCOMPARE(info.type, quint16(type));
        QCOMPARE(info.state, state);
        QCOMPARE(int(info.rebootFlag), flag);
    }

    void resetKeepsIdAndRebootFlag()
    {
        TDeviceInfo info;
        info.id = QStringLiteral("1-2-3");
        info.firmwareVersion = TVersion(1, 2, 3);
        info.typeEntry = MDevice::instance()->firmwareVersionFor(100);
        info.setFulltype(100);
        // Set after setFulltype(100), because a main-app full type clears the flag and would leave
        // nothing for reset() to keep.
        info.rebootFlag = 1;
        info.reset();
        QCOMPARE(info.id, QStringLiteral("1-2-3"));
        QCOMPARE(int(info.rebootFlag), 1);
        QCOMPARE(info.firmwareVersion, TVersion(0, 0, 0));
        QCOMPARE(info.typeEntry.deviceClass, EDeviceClasses::DEFAULT);
        QCOMPARE(info.typeEntry.requiredFirmware, TVersion(0, 0, 0));
        QCOMPARE(info.fulltype, quint16(0xFFFF));
        // All 16 bits are set here, while setFulltype(0xFFFF) leaves type 0xFFF, so a reset record
        // differs from one whose instrument reported 0xFFFF.
        QCOMPARE(info.type, quint16(0xFFFF));
        QCOMPARE(info.state, EDeviceStates::UNDEFINED);
    }

    void toStringListsTheRecord()
    {
        TDeviceInfo info;
        info.id = QStringLiteral("4128821-892745553-875968053");
        info.firmwareVersion = TVersion(1, 2, 1);
        info.typeEntry = MDevice::instance()->firmwareVersionFor(104);
        info.setFulltype(104);
        // Type 104 is printed in hex as 0x68. The state text comes from the translation lookup, so
        // the comparison holds in whichever language is loaded.
        QCOMPARE(info.toString(), QStringLiteral("\nID:      4128821-892745553-875968053\nClass:   Korvel KHM\n"
                                                 "Type:    Korvel C3 [ 0x68 ]\nState:   %1\nVersion: 1.2.1\n")
                                      .arg(qtTrId("ql_device_state_mainapp")));
    }
};

TESSALY_TEST_CLASS(TestDeviceRecord)
#include "tst_DeviceRecord.moc"
