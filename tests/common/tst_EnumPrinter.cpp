/*
 * Table-driven tests of the texts that EnumPrinter gives for enum values and device model numbers.
 * The data functions fill their tables through known() and unknown(), and verifyRow() prints each
 * value and compares both the text and the log: a known value must log nothing, an unknown one
 * must print as a number and log one warning. Some texts are translated, so the English catalogue
 * stays installed for the whole class. The model tests have columns of their own, because unknown
 * models fall back to a default without a warning.
 */
#include "core/common/EnumPrinter.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>
#include <memory>

using namespace ZCore;

namespace {

// Columns of every printer table: the raw value, the expected text and, for
// values outside the enum, the type name the warning must carry.
void addColumns()
{
    // Wide enough for negative values and for the full unsigned 32-bit range, so one column serves
    // enums of different widths and signs. The column names must match the QFETCH names in
    // verifyRow().
    QTest::addColumn<qlonglong>("value");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("unknownType");
}

// The empty type name is the sign by which verifyRow() expects a silent log.
void known(const char* name, qlonglong value, const QString& expected)
{
    QTest::newRow(name) << value << expected << QString();
}

// Here expected is the number as text. It is checked twice, as the printed result and as the end
// of the warning. The type must be spelled as the warning prints it, "enum " and namespaces
// included.
void unknown(const char* name, qlonglong value, const QString& expected, const QString& type)
{
    QTest::newRow(name) << value << expected << type;
}

// Prints the row's value with print and checks the text and the log.
template <typename E, typename Print>
void verifyRow(Print print)
{
    // QFETCH reads the current data row, so it works in a helper too. A failed check returns from
    // this function and not from the test slot, which is why the slots do nothing after calling
    // it.
    QFETCH(qlonglong, value);
    QFETCH(QString, expected);
    QFETCH(QString, unknownType);

    TestSupport::LogCapture log;
    // The row's number is cast to E first, so a row can hold codes that the enum does not name.
    QCOMPARE(print(static_cast<E>(value)), expected);
    if (unknownType.isEmpty()) {
        QVERIFY2(log.entries().isEmpty(), qPrintable(log.texts().join('\n')));
    } else {
        // For the value 11 of ESettingsGroups the line must be "EnumPrinter >> got unknown value
        // of [ enum ZCore::ESettingsGroups ]: 11".
        QCOMPARE(log.texts(QtWarningMsg),
                 QStringList{QStringLiteral("EnumPrinter >> got unknown value of [ %1 ]: %2")
                                 .arg(unknownType, expected)});
        // The comparison above looks at warnings alone; the total count rules out extra lines at
        // other levels.
        QCOMPARE(log.entries().size(), 1);
    }
}

// Returns null if the file cannot be loaded, so callers must check the pointer. They also have to
// keep it while the translator is installed, because the application does not take ownership.
std::unique_ptr<QTranslator> loadCatalogue(const QString& path)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(path))
        return nullptr;
    return translator;
}

} // namespace

// The member owns the English catalogue from initTestCase() to cleanupTestCase(). QtTest calls
// these two once, before and after all the test functions, so the tests share this one translator.
class TestEnumPrinter : public QObject {
    Q_OBJECT

    std::unique_ptr<QTranslator> _english;

private slots:
    void initTestCase()
    {
        // Translated printers are checked against the English catalogue.
        _english = loadCatalogue(QStringLiteral(":/translation/quenlin_en.qm"));
        // If a check fails here, QtTest skips the test functions, so no translated text is
        // compared without its catalogue.
        QVERIFY(_english);
        QVERIFY(QCoreApplication::installTranslator(_english.get()));
    }

    void cleanupTestCase()
    {
        // The application holds a plain pointer to the translator, so it is taken out before the
        // object is deleted.
        QCoreApplication::removeTranslator(_english.get());
        _english.reset();
    }

    void settingsGroups_data()
    {
        addColumns();
        const char* names[] = {"General", "Device", "Scan", "Charts", "Marks", "Calibration",
                               "Traces", "Window", "Main", "Connection", "Log"};
        // The array index is the enum value. The names must therefore stand in enum order, and the
        // bound must match their number.
        for (int i = 0; i < 11; ++i)
            known(names[i], i, QString::fromLatin1(names[i]));
        unknown("11", 11, "11", "enum ZCore::ESettingsGroups");
        // This enum prints -1 with its sign. The corner, class and channel tables below expect
        // 4294967295 for the same bits.
        unknown("negative prints signed", -1, "-1", "enum ZCore::ESettingsGroups");
    }
    void settingsGroups() { verifyRow<ESettingsGroups>(&EnumPrinter<ESettingsGroups>::toString); }

    void chartCorners_data()
    {
        addColumns();
        known("UL", 0, "UL");
        known("UR", 1, "UR");
        known("BL", 2, "BL");
        known("BR", 3, "BR");
        unknown("4", 4, "4", "enum ZCommon::EChartArrangeCorners");
        // Printed as an unsigned 32-bit number, -1 becomes 2^32 - 1 = 4294967295, in the text as
        // well as in the warning.
        unknown("unplaced -1", -1, "4294967295", "enum ZCommon::EChartArrangeCorners");
    }
    void chartCorners()
    {
        verifyRow<ZCommon::EChartArrangeCorners>(&EnumPrinter<ZCommon::EChartArrangeCorners>::toString);
    }

    void deviceClassCodes_data()
    {
        addColumns();
        known("DEFAULT", 0, "DEFAULT");
        known("VNA_JNX", 1, "VNA_JNX");
        known("VNA_WBQ", 2, "VNA_WBQ");
        known("VNA_FQ_TEST", 3, "VNA_FQ_TEST");
        known("KHM", 4, "KHM");
        known("MYB", 5, "MYB");
        // The value just after the last class, 5, has no text of its own: it is printed as a
        // number with a warning, like any unknown code.
        unknown("_COUNT", 6, "6", "enum ZData::EDeviceClasses");
        unknown("no class -1", 0xFFFFFFFF, "4294967295", "enum ZData::EDeviceClasses");
    }
    void deviceClassCodes()
    {
        verifyRow<ZData::EDeviceClasses>(&EnumPrinter<ZData::EDeviceClasses>::toString);
    }

    // Same values as in deviceClassCodes_data(), but through toDisplayName(): 0 gives "Default"
    // here and "DEFAULT" there. Unknown values must behave the same in both.
    void deviceClassDisplayNames_data()
    {
        addColumns();
        known("DEFAULT", 0, "Default");
        known("VNA_JNX", 1, "Korvel VNA JNX");
        known("VNA_WBQ", 2, "Korvel VNA WBQ");
        known("VNA_FQ_TEST", 3, "Korvel VNA-FQ [TEST]");
        known("KHM", 4, "Korvel KHM");
        known("MYB", 5, "Korvel MYB");
        unknown("_COUNT", 6, "6", "enum ZData::EDeviceClasses");
    }
    void deviceClassDisplayNames()
    {
        verifyRow<ZData::EDeviceClasses>(&EnumPrinter<ZData::EDeviceClasses>::toDisplayName);
    }

    // The known states are 0, 1 and 255. The rows 2 and 254 test both ends of the gap between
    // them, where the number must be printed.
    void deviceStates_data()
    {
        addColumns();
        known("MAINAPP", 0, "Main app");
        known("BOOTLOADER", 1, "Bootloader");
        known("UNDEFINED", 255, "Undefined");
        unknown("2", 2, "2", "enum ZData::EDeviceStates");
        unknown("254", 254, "254", "enum ZData::EDeviceStates");
    }
    void deviceStates() { verifyRow<ZData::EDeviceStates>(&EnumPrinter<ZData::EDeviceStates>::toString); }

    // Option names carry the enum name as a prefix, unlike the settings groups or corners. The
    // codes are far apart and reach 5404510, which does not fit in 16 bits.
    void deviceOptions_data()
    {
        addColumns();
        known("BANDWIDTH", 1143, "EDeviceOptions::BANDWIDTH");
        known("MAX_SLICE_POINTS", 1347, "EDeviceOptions::MAX_SLICE_POINTS");
        known("PRESETS_COUNT", 1362, "EDeviceOptions::PRESETS_COUNT");
        known("SCAN_RANGE", 1410, "EDeviceOptions::SCAN_RANGE");
        known("RF_INPUT", 22185, "EDeviceOptions::RF_INPUT");
        known("RF_OUTPUT", 22191, "EDeviceOptions::RF_OUTPUT");
        known("MSCAN", 5404510, "EDeviceOptions::MSCAN");
        // One past RF_OUTPUT, 22191, so a neighbouring code must not pick up a name.
        unknown("22192", 22192, "22192", "enum ZData::EDeviceOptions");
        unknown("top of 32 bits", 0xFFFFFFFF, "4294967295", "enum ZData::EDeviceOptions");
    }
    void deviceOptions() { verifyRow<ZData::EDeviceOptions>(&EnumPrinter<ZData::EDeviceOptions>::toString); }

    void serverCommands_data()
    {
        addColumns();
        // Here -1 is a named value and must not warn, while -2 in the last row is unknown.
        known("UNDEFINED", -1, "EServerCommands::UNDEFINED");
        known("E_UNKNOWN", 0, "EServerCommands::E_UNKNOWN");
        known("E_SIGNATURE", 1, "EServerCommands::E_SIGNATURE");
        known("E_EMPTY_DATA", 2, "EServerCommands::E_EMPTY_DATA");
        // The spelling is part of the printed text and has to match it letter for letter.
        known("E_UNKOWN_PROGRAM_TYPE", 3, "EServerCommands::E_UNKOWN_PROGRAM_TYPE");
        known("E_UPDATE_NOT_AVAILABLE", 5, "EServerCommands::E_UPDATE_NOT_AVAILABLE");
        known("E_BIN_NOT_FOUND", 6, "EServerCommands::E_BIN_NOT_FOUND");
        // This row and the next expect a sentence from the catalogue instead of the enumerator
        // name, so they depend on the English translator.
        known("E_LOST_CONNECTION", 7, "Lost internet connection");
        known("E_REQUEST_TIMEOUT", 8, "Server reply timeout");
        known("GET_UPDATE", 10, "EServerCommands::GET_UPDATE");
        known("GET_ACTUAL_VERSION", 11, "EServerCommands::GET_ACTUAL_VERSION");
        known("SEND_ACTUAL_VERSION", 12, "EServerCommands::SEND_ACTUAL_VERSION");
        // 4 and 9 are holes in the numbering: 3 is followed by 5, and 8 by 10.
        unknown("4", 4, "4", "enum ZData::EServerCommands");
        unknown("9", 9, "9", "enum ZData::EServerCommands");
        // As an unsigned 32-bit number, -2 is 2^32 - 2 = 4294967294.
        unknown("negative prints unsigned", -2, "4294967294", "enum ZData::EServerCommands");
    }
    void serverCommands()
    {
        verifyRow<ZData::EServerCommands>(&EnumPrinter<ZData::EServerCommands>::toString);
    }

    void receiverStates_data()
    {
        addColumns();
        const char* names[] = {"FREE", "E_COMMAND_MISMATCH", "E_REPLY_TIMEOUT", "E_HEAD_CRC_TIMEOUT",
                               "E_RECEIVE_TIMEOUT", "E_HEADER_FAILED", "E_PACKET_FAILED",
                               "E_REPLY_FAILED", "E_UNREACHABLE", "E_UNKNOWN_STATE", "RECEIVE_REPLY",
                               "RECEIVE_BUSY", "RECEIVE_HEADER", "RECEIVE_BODY", "RECEIVE_COMPLETE",
                               "SEND_BUSY"};
        // Again the index is the value, 0 to 15, so the order of the names matters. The prefix is
        // added here to keep the table short.
        for (int i = 0; i < 16; ++i)
            known(names[i], i, QStringLiteral("EStates::") + QLatin1String(names[i]));
        unknown("16", 16, "16", "enum ZData::DMM::EStates");
        // The largest 16-bit value must print as 65535, without sign extension to 32 bits.
        unknown("top of 16 bits", 0xFFFF, "65535", "enum ZData::DMM::EStates");
    }
    void receiverStates() { verifyRow<ZData::DMM::EStates>(&EnumPrinter<ZData::DMM::EStates>::toString); }

    void updateChannels_data()
    {
        addColumns();
        known("dev", 0, "dev");
        known("release", 1, "release");
        unknown("2", 2, "2", "enum ZApp::Updater::EUpdateChannel");
        unknown("-1", -1, "4294967295", "enum ZApp::Updater::EUpdateChannel");
    }
    void updateChannels()
    {
        verifyRow<ZApp::Updater::EUpdateChannel>(&EnumPrinter<ZApp::Updater::EUpdateChannel>::toString);
    }

    void deviceCommands_data()
    {
        addColumns();
        // The codes are scattered, so each name is paired with its number instead of taking it
        // from its position.
        const struct {
            int code;
            const char* name;
        } named[] = {
            {0x0000, "UNDEFINED"},
            {0x00AA, "FRAME_START"},
            {0x57A7, "STARTUP_FINISHED"},
            {0xA001, "A_REBOOT_TO_UPDATE_MODE"},
            {0xB004, "B_INIT_UPDATE"},
            {0xB005, "B_SEND_MAINAPP_CHUNK"},
            {0xC350, "O_RESEND_PACKET_FROM_DEVICE"},
            {0xD001, "D_GET_DEVICE_TYPE"},
            {0xD002, "D_GET_FIRMWARE_VERSION"},
            {0xD003, "D_GET_OPTIONS"},
            {0xD008, "D_GET_DEVICE_ID"},
            {0xDA00, "DA_GET_SCAN_DATA"},
            {0xDA0D, "DA_GET_DBG_DATA"},
            {0xDEAD, "DISCONNECT"},
            {0xEA60, "E_HEAD_CRC_TIMEOUT"},
            {0xEA61, "E_CRC32"},
            {0xEA62, "E_TIMEOUT"},
            {0xEA63, "E_UNDEFINED_COMMAND"},
            {0xEAFF, "E_RESEND_PACKET_TO_DEVICE"},
            {0xFAC0, "TEST"},
            {0xFCA0, "F_READ_CALIB_RANGE"},
            {0xFCA1, "F_READ_CALIB_DATA"},
            {0xFCA2, "F_READ_CALIB_VCO"},
            {0xFCB0, "F_WRITE_CALIB_RANGE"},
            {0xFCB1, "F_WRITE_CALIB_DATA"},
            {0xFCB2, "F_WRITE_CALIB_VCO"},
            {0xFCB3, "F_SEND_ACTIVE_CALIB_VCO"},
            {0xFFF1, "S_GET_ACTUAL_VERSION"},
            {0xFFF2, "S_GET_UPDATE"},
            {0xFFF3, "S_CLEAR_UPDATE_CACHE"},
            {0xFFF4, "S_UPDATE_ACTUAL_VERSION"},
        };
        for (const auto& row : named)
            known(row.name, row.code, QStringLiteral("EDeviceCommands::") + QLatin1String(row.name));
        // Codes of the protocol that the printer shows as numbers.
        const char* type = "enum ZData::EDeviceCommands";
        // The rows below are written in hex and printed in decimal: 0x57A0 is 20480 + 1792 + 160 =
        // 22432.
        unknown("START_UPDATE", 0x57A0, "22432", type);
        unknown("STARTUP_VERIFY", 0x57A6, "22438", type);
        unknown("D_KEEP_ALIVE", 0xD000, "53248", type);
        unknown("D_SET_CW_MODE", 0xD1C4, "53700", type);
        unknown("DA_SET_GENERATOR", 0xDA01, "55809", type);
        unknown("outside the protocol", 0xFFFF, "65535", type);
    }
    void deviceCommands()
    {
        verifyRow<ZData::EDeviceCommands>(&EnumPrinter<ZData::EDeviceCommands>::toString);
    }

    // The printer rows hold bare numbers, so they would not notice if an enumerator changed its
    // value. This test ties two enumerators to their codes.
    void deviceCommandValues()
    {
        // The codes are wire values; spot-check the ones the printer skips.
        QCOMPARE(static_cast<uint16_t>(ZData::EDeviceCommands::D_KEEP_ALIVE), uint16_t(0xD000));
        QCOMPARE(static_cast<uint16_t>(ZData::EDeviceCommands::DA_SET_GENERATOR), uint16_t(0xDA01));
        // The codes take two bytes, so the enum must not grow beyond them.
        QCOMPARE(sizeof(ZData::EDeviceCommands), sizeof(uint16_t));
    }

    // Each model number has a display name and a code. Several models have a name but share the
    // code "DEFAULT", and for 124, 131 and 133 both texts are the same.
    void models_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("code");
        QTest::newRow("8") << 8 << "Korvel JNX A1" << "JNX_A1";
        QTest::newRow("9") << 9 << "Korvel JNX A2" << "JNX_A2";
        QTest::newRow("10") << 10 << "Korvel KHM-B2-TRK" << "DEFAULT";
        QTest::newRow("11") << 11 << "Korvel KHM-B2-TRK [K]" << "DEFAULT";
        QTest::newRow("12") << 12 << "Korvel KHM-TG-B2S" << "DEFAULT";
        QTest::newRow("20") << 20 << "Korvel Brenk-S" << "DEFAULT";
        QTest::newRow("21") << 21 << "Korvel Brenk-R" << "DEFAULT";
        QTest::newRow("22") << 22 << "Korvel PLM" << "DEFAULT";
        QTest::newRow("23") << 23 << "Korvel VNA-FQ" << "VNA_FQ";
        QTest::newRow("100") << 100 << "Korvel VNA-WBQ1" << "VNA_WBQ1";
        QTest::newRow("102") << 102 << "Korvel RXK-V1D" << "DEFAULT";
        QTest::newRow("103") << 103 << "Korvel RXK-V2D" << "DEFAULT";
        QTest::newRow("104") << 104 << "Korvel C3" << "KHM_C3";
        QTest::newRow("107") << 107 << "Korvel VNA-WBQ1-M" << "VNA_WBQ1_M";
        QTest::newRow("108") << 108 << "Korvel C3-Mk2" << "KHM_C3_MK2";
        QTest::newRow("124 code is the name") << 124 << "Korvel C3m" << "Korvel C3m";
        QTest::newRow("131") << 131 << "Korvel C3-LC" << "Korvel C3-LC";
        QTest::newRow("133") << 133 << "Korvel C3E" << "Korvel C3E";
        QTest::newRow("0") << 0 << "Default" << "DEFAULT";
        // 101 lies between two known models, 100 and 102, and must fall back to the default
        // instead of taking the text of a neighbour.
        QTest::newRow("101 gap") << 101 << "Default" << "DEFAULT";
        QTest::newRow("4095") << 4095 << "Default" << "DEFAULT";
        QTest::newRow("unknown type 0xFFFF") << 0xFFFF << "Default" << "DEFAULT";
    }
    void models()
    {
        QFETCH(int, type);
        QFETCH(QString, displayName);
        QFETCH(QString, code);
        TestSupport::LogCapture log;
        // The column is an int because that is easy to write in the rows; the cast gives the
        // 16-bit type used here, and the largest row, 0xFFFF, still fits.
        QCOMPARE(EnumPrinter<>::modelDisplayName(static_cast<uint16_t>(type)), displayName);
        QCOMPARE(EnumPrinter<>::modelCode(static_cast<uint16_t>(type)), code);
        // Applies to the unknown numbers too: unlike an unknown enum value, an unknown model is
        // not reported.
        QVERIFY(log.entries().isEmpty());
    }

    // Shows that the text is looked up at each call and not kept from the first one: the same
    // value is printed in English, in Russian and in English again.
    void translatedTextsFollowTheLanguage()
    {
        const auto lost = ZData::EServerCommands::E_LOST_CONNECTION;
        const auto undefined = ZData::EDeviceStates::UNDEFINED;
        QCOMPARE(EnumPrinter<ZData::EServerCommands>::toString(lost), QStringLiteral("Lost internet connection"));

        auto russian = loadCatalogue(QStringLiteral(":/translation/quenlin_ru.qm"));
        QVERIFY(russian);
        // Qt asks the translator installed last first, so Russian wins although the English one
        // stays installed.
        QVERIFY(QCoreApplication::installTranslator(russian.get()));
        const QString lostRu = EnumPrinter<ZData::EServerCommands>::toString(lost);
        const QString undefinedRu = EnumPrinter<ZData::EDeviceStates>::toString(undefined);
        QCoreApplication::removeTranslator(russian.get());

        QCOMPARE(lostRu, QStringLiteral("Потеряно подключение к интернету"));
        QCOMPARE(undefinedRu, QStringLiteral("Не определено"));
        // Removing the Russian catalogue is enough to bring English back, since that one was not
        // taken out.
        QCOMPARE(EnumPrinter<ZData::EServerCommands>::toString(lost), QStringLiteral("Lost internet connection"));
    }
};

TESSALY_TEST_CLASS(TestEnumPrinter)
#include "tst_EnumPrinter.moc"
