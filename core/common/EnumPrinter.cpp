/*
 * Turns enum values and device type numbers into text for stored files, the update manifest, logs
 * and the user. An enum printer is a switch without a default, so a compiler that checks switches
 * can point out a forgotten enumerator. A value that returns from no case leaves the switch and
 * reaches unknownValue(), directly or through unknownUnsigned(), which logs a warning and gives
 * back the number as text. The two model printers take a plain number instead and answer an
 * unlisted one with a default text, without logging.
 */
#include "EnumPrinter.h"

#include <QDebug>
#include <type_traits>

namespace ZCore {
namespace EnumPrinterSupport {

// Returns the number text it was given unchanged, so a printer can end with this call and still
// hand its caller a text. The printer formats the number, since the enum's type and width are not
// known here.
QString unknownValue(const char* type_name, const QString& value_text)
{
    // noquote() keeps out the quotes that QDebug puts around a QString. The two-argument arg()
    // fills both places in one pass, so a percent sign in the first text can't be taken for a
    // place marker.
    qWarning().noquote() << "EnumPrinter"
                         << QStringLiteral(">> got unknown value of [ %1 ]: %2")
                                .arg(QString::fromLatin1(type_name), value_text);
    return value_text;
}

} // namespace EnumPrinterSupport

namespace {

// Unknown values print as the unsigned number of the enum's width, so a
// negative server code shows as its 32-bit pattern. The type name is spelled
// per printer: run-time type names are mangled on most compilers.
template <typename E>
QString unknownUnsigned(const char* type_name, E value)
{
    using Unsigned = std::make_unsigned_t<std::underlying_type_t<E>>;
    // The order of the casts matters: the first keeps the enum's own width, the second only
    // widens. A 32-bit -2 becomes 4294967294; cast to 64 bits straight away it would be
    // sign-extended and print as 18446744073709551614.
    const auto number = static_cast<qulonglong>(static_cast<Unsigned>(value));
    return EnumPrinterSupport::unknownValue(type_name, QString::number(number));
}

} // namespace

// A changed text no longer matches the key in profiles saved before, so a section stored under the
// old text would not be found by the new one.
QString EnumPrinter<ESettingsGroups>::toString(ESettingsGroups value)
{
    switch (value) {
    case ESettingsGroups::General: return QStringLiteral("General");
    case ESettingsGroups::Device: return QStringLiteral("Device");
    case ESettingsGroups::Scan: return QStringLiteral("Scan");
    case ESettingsGroups::Charts: return QStringLiteral("Charts");
    case ESettingsGroups::Marks: return QStringLiteral("Marks");
    case ESettingsGroups::Calibration: return QStringLiteral("Calibration");
    case ESettingsGroups::Traces: return QStringLiteral("Traces");
    case ESettingsGroups::Window: return QStringLiteral("Window");
    case ESettingsGroups::Main: return QStringLiteral("Main");
    case ESettingsGroups::Connection: return QStringLiteral("Connection");
    case ESettingsGroups::Log: return QStringLiteral("Log");
    }
    // Calls unknownValue() directly with a signed int, so a negative value keeps its sign: -1
    // prints as "-1", where EChartArrangeCorners, also based on int, gives "4294967295".
    return EnumPrinterSupport::unknownValue("enum ZCore::ESettingsGroups",
                                            QString::number(static_cast<int>(value)));
}

// The -1 of a view that is not placed yet is no cell: cast to this enum it prints as "4294967295"
// with a warning, so check for -1 before using the text as a group name.
QString EnumPrinter<ZCommon::EChartArrangeCorners>::toString(ZCommon::EChartArrangeCorners value)
{
    using C = ZCommon::EChartArrangeCorners;
    switch (value) {
    case C::UL: return QStringLiteral("UL");
    case C::UR: return QStringLiteral("UR");
    case C::BL: return QStringLiteral("BL");
    case C::BR: return QStringLiteral("BR");
    }
    return unknownUnsigned("enum ZCommon::EChartArrangeCorners", value);
}

// The code goes into paths and keys, so it has no blanks, unlike the text of toDisplayName(), and
// has to stay the same once files exist under it.
QString EnumPrinter<ZData::EDeviceClasses>::toString(ZData::EDeviceClasses value)
{
    using C = ZData::EDeviceClasses;
    switch (value) {
    case C::DEFAULT: return QStringLiteral("DEFAULT");
    case C::VNA_JNX: return QStringLiteral("VNA_JNX");
    case C::VNA_WBQ: return QStringLiteral("VNA_WBQ");
    case C::VNA_FQ_TEST: return QStringLiteral("VNA_FQ_TEST");
    case C::KHM: return QStringLiteral("KHM");
    case C::MYB: return QStringLiteral("MYB");
    // _COUNT is the number of classes, not a class. Listing it keeps the switch complete, and the
    // break leads to the unknown-value path, so it prints as "6" with a warning.
    case C::_COUNT: break;
    }
    return unknownUnsigned("enum ZData::EDeviceClasses", value);
}

// Has the same cases as toString() but gives text meant for reading, so a new class needs an entry
// in both. For an unknown value both methods return the same number and write the same log line.
QString EnumPrinter<ZData::EDeviceClasses>::toDisplayName(ZData::EDeviceClasses value)
{
    using C = ZData::EDeviceClasses;
    switch (value) {
    case C::DEFAULT: return QStringLiteral("Default");
    case C::VNA_JNX: return QStringLiteral("Korvel VNA JNX");
    case C::VNA_WBQ: return QStringLiteral("Korvel VNA WBQ");
    case C::VNA_FQ_TEST: return QStringLiteral("Korvel VNA-FQ [TEST]");
    case C::KHM: return QStringLiteral("Korvel KHM");
    case C::MYB: return QStringLiteral("Korvel MYB");
    case C::_COUNT: break;
    }
    return unknownUnsigned("enum ZData::EDeviceClasses", value);
}

// qtTrId() looks the id up at the time of the call, so the text changes with the installed
// translator and is the bare id when no translation is found. Compare the enum value, not this
// text.
QString EnumPrinter<ZData::EDeviceStates>::toString(ZData::EDeviceStates value)
{
    using S = ZData::EDeviceStates;
    switch (value) {
    case S::MAINAPP: return qtTrId("ql_device_state_mainapp");
    case S::BOOTLOADER: return qtTrId("ql_device_state_bootloader");
    case S::UNDEFINED: return qtTrId("ql_device_state_undef");
    }
    return unknownUnsigned("enum ZData::EDeviceStates", value);
}

// The ids are sparse hash values, so the printer needs a case per id and can't index a table. An
// id that is not listed, such as 1144, prints as its digits.
QString EnumPrinter<ZData::EDeviceOptions>::toString(ZData::EDeviceOptions value)
{
    using O = ZData::EDeviceOptions;
    switch (value) {
    case O::BANDWIDTH: return QStringLiteral("EDeviceOptions::BANDWIDTH");
    case O::MAX_SLICE_POINTS: return QStringLiteral("EDeviceOptions::MAX_SLICE_POINTS");
    case O::PRESETS_COUNT: return QStringLiteral("EDeviceOptions::PRESETS_COUNT");
    case O::SCAN_RANGE: return QStringLiteral("EDeviceOptions::SCAN_RANGE");
    case O::RF_INPUT: return QStringLiteral("EDeviceOptions::RF_INPUT");
    case O::RF_OUTPUT: return QStringLiteral("EDeviceOptions::RF_OUTPUT");
    case O::MSCAN: return QStringLiteral("EDeviceOptions::MSCAN");
    }
    return unknownUnsigned("enum ZData::EDeviceOptions", value);
}

// Codes 4 and 9 have no enumerator, so they take the unknown-value path and print as "4" and "9".
QString EnumPrinter<ZData::EServerCommands>::toString(ZData::EServerCommands value)
{
    using C = ZData::EServerCommands;
    switch (value) {
    // -1 is a named value here and prints by name; another negative code, such as -2, prints as
    // "4294967294".
    case C::UNDEFINED: return QStringLiteral("EServerCommands::UNDEFINED");
    case C::E_UNKNOWN: return QStringLiteral("EServerCommands::E_UNKNOWN");
    case C::E_SIGNATURE: return QStringLiteral("EServerCommands::E_SIGNATURE");
    case C::E_EMPTY_DATA: return QStringLiteral("EServerCommands::E_EMPTY_DATA");
    case C::E_UNKOWN_PROGRAM_TYPE: return QStringLiteral("EServerCommands::E_UNKOWN_PROGRAM_TYPE");
    case C::E_UPDATE_NOT_AVAILABLE: return QStringLiteral("EServerCommands::E_UPDATE_NOT_AVAILABLE");
    case C::E_BIN_NOT_FOUND: return QStringLiteral("EServerCommands::E_BIN_NOT_FOUND");
    // This text and the next follow the current language, so code that has to recognise these
    // failures must compare the enum value.
    case C::E_LOST_CONNECTION: return qtTrId("ql_err_server_lost_connection");
    case C::E_REQUEST_TIMEOUT: return qtTrId("ql_err_server_request_timeout");
    case C::GET_UPDATE: return QStringLiteral("EServerCommands::GET_UPDATE");
    case C::GET_ACTUAL_VERSION: return QStringLiteral("EServerCommands::GET_ACTUAL_VERSION");
    case C::SEND_ACTUAL_VERSION: return QStringLiteral("EServerCommands::SEND_ACTUAL_VERSION");
    }
    return unknownUnsigned("enum ZData::EServerCommands", value);
}

// The states run from 0 to 15 without a gap, so 16 is the first number that prints as digits.
QString EnumPrinter<ZData::DMM::EStates>::toString(ZData::DMM::EStates value)
{
    using S = ZData::DMM::EStates;
    switch (value) {
    case S::FREE: return QStringLiteral("EStates::FREE");
    case S::E_COMMAND_MISMATCH: return QStringLiteral("EStates::E_COMMAND_MISMATCH");
    case S::E_REPLY_TIMEOUT: return QStringLiteral("EStates::E_REPLY_TIMEOUT");
    case S::E_HEAD_CRC_TIMEOUT: return QStringLiteral("EStates::E_HEAD_CRC_TIMEOUT");
    case S::E_RECEIVE_TIMEOUT: return QStringLiteral("EStates::E_RECEIVE_TIMEOUT");
    case S::E_HEADER_FAILED: return QStringLiteral("EStates::E_HEADER_FAILED");
    case S::E_PACKET_FAILED: return QStringLiteral("EStates::E_PACKET_FAILED");
    case S::E_REPLY_FAILED: return QStringLiteral("EStates::E_REPLY_FAILED");
    case S::E_UNREACHABLE: return QStringLiteral("EStates::E_UNREACHABLE");
    case S::E_UNKNOWN_STATE: return QStringLiteral("EStates::E_UNKNOWN_STATE");
    case S::RECEIVE_REPLY: return QStringLiteral("EStates::RECEIVE_REPLY");
    case S::RECEIVE_BUSY: return QStringLiteral("EStates::RECEIVE_BUSY");
    case S::RECEIVE_HEADER: return QStringLiteral("EStates::RECEIVE_HEADER");
    case S::RECEIVE_BODY: return QStringLiteral("EStates::RECEIVE_BODY");
    case S::RECEIVE_COMPLETE: return QStringLiteral("EStates::RECEIVE_COMPLETE");
    case S::SEND_BUSY: return QStringLiteral("EStates::SEND_BUSY");
    }
    return unknownUnsigned("enum ZData::DMM::EStates", value);
}

// The texts are lower-case, unlike the enumerators, because they are the manifest's node names; a
// change here has to go together with the manifest.
QString EnumPrinter<ZApp::Updater::EUpdateChannel>::toString(ZApp::Updater::EUpdateChannel value)
{
    using C = ZApp::Updater::EUpdateChannel;
    switch (value) {
    case C::DEV: return QStringLiteral("dev");
    case C::RELEASE: return QStringLiteral("release");
    }
    return unknownUnsigned("enum ZApp::Updater::EUpdateChannel", value);
}

// An enumerator belongs in one of two places: a case with its own return if it has a name, or the
// list at the end if it prints as a number. One that is in neither prints as a number too, but a
// compiler with switch checks will warn about it.
QString EnumPrinter<ZData::EDeviceCommands>::toString(ZData::EDeviceCommands value)
{
    using C = ZData::EDeviceCommands;
    switch (value) {
    case C::UNDEFINED: return QStringLiteral("EDeviceCommands::UNDEFINED");
    case C::FRAME_START: return QStringLiteral("EDeviceCommands::FRAME_START");
    case C::STARTUP_FINISHED: return QStringLiteral("EDeviceCommands::STARTUP_FINISHED");
    case C::A_REBOOT_TO_UPDATE_MODE: return QStringLiteral("EDeviceCommands::A_REBOOT_TO_UPDATE_MODE");
    case C::B_INIT_UPDATE: return QStringLiteral("EDeviceCommands::B_INIT_UPDATE");
    case C::B_SEND_MAINAPP_CHUNK: return QStringLiteral("EDeviceCommands::B_SEND_MAINAPP_CHUNK");
    case C::O_RESEND_PACKET_FROM_DEVICE: return QStringLiteral("EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE");
    case C::D_GET_DEVICE_TYPE: return QStringLiteral("EDeviceCommands::D_GET_DEVICE_TYPE");
    case C::D_GET_FIRMWARE_VERSION: return QStringLiteral("EDeviceCommands::D_GET_FIRMWARE_VERSION");
    case C::D_GET_OPTIONS: return QStringLiteral("EDeviceCommands::D_GET_OPTIONS");
    case C::D_GET_DEVICE_ID: return QStringLiteral("EDeviceCommands::D_GET_DEVICE_ID");
    case C::DA_GET_SCAN_DATA: return QStringLiteral("EDeviceCommands::DA_GET_SCAN_DATA");
    case C::DA_GET_DBG_DATA: return QStringLiteral("EDeviceCommands::DA_GET_DBG_DATA");
    case C::DISCONNECT: return QStringLiteral("EDeviceCommands::DISCONNECT");
    case C::E_HEAD_CRC_TIMEOUT: return QStringLiteral("EDeviceCommands::E_HEAD_CRC_TIMEOUT");
    case C::E_CRC32: return QStringLiteral("EDeviceCommands::E_CRC32");
    case C::E_TIMEOUT: return QStringLiteral("EDeviceCommands::E_TIMEOUT");
    case C::E_UNDEFINED_COMMAND: return QStringLiteral("EDeviceCommands::E_UNDEFINED_COMMAND");
    case C::E_RESEND_PACKET_TO_DEVICE: return QStringLiteral("EDeviceCommands::E_RESEND_PACKET_TO_DEVICE");
    case C::TEST: return QStringLiteral("EDeviceCommands::TEST");
    case C::F_READ_CALIB_RANGE: return QStringLiteral("EDeviceCommands::F_READ_CALIB_RANGE");
    case C::F_READ_CALIB_DATA: return QStringLiteral("EDeviceCommands::F_READ_CALIB_DATA");
    case C::F_READ_CALIB_VCO: return QStringLiteral("EDeviceCommands::F_READ_CALIB_VCO");
    case C::F_WRITE_CALIB_RANGE: return QStringLiteral("EDeviceCommands::F_WRITE_CALIB_RANGE");
    case C::F_WRITE_CALIB_DATA: return QStringLiteral("EDeviceCommands::F_WRITE_CALIB_DATA");
    case C::F_WRITE_CALIB_VCO: return QStringLiteral("EDeviceCommands::F_WRITE_CALIB_VCO");
    case C::F_SEND_ACTIVE_CALIB_VCO: return QStringLiteral("EDeviceCommands::F_SEND_ACTIVE_CALIB_VCO");
    case C::S_GET_ACTUAL_VERSION: return QStringLiteral("EDeviceCommands::S_GET_ACTUAL_VERSION");
    case C::S_GET_UPDATE: return QStringLiteral("EDeviceCommands::S_GET_UPDATE");
    case C::S_CLEAR_UPDATE_CACHE: return QStringLiteral("EDeviceCommands::S_CLEAR_UPDATE_CACHE");
    case C::S_UPDATE_ACTUAL_VERSION: return QStringLiteral("EDeviceCommands::S_UPDATE_ACTUAL_VERSION");
    // Not named by the printer: they print as numbers.
    case C::START_UPDATE:
    case C::STARTUP_VERIFY:
    case C::D_KEEP_ALIVE:
    case C::D_SET_CW_MODE:
    case C::DA_SET_GENERATOR:
        break;
    }
    // The number is decimal although the enum is written in hexadecimal: D_KEEP_ALIVE, 0xD000,
    // prints as "53248" and START_UPDATE, 0x57A0, as "22432". Convert it before looking for it in
    // the enum.
    return unknownUnsigned("enum ZData::EDeviceCommands", value);
}

// The number is matched as given, without masking, so the caller must first cut the full type down
// to its low 12 bits. A full type of 0x1008 matches no case and gives the default text, while
// 0x1008 & 0x0FFF is 8 and finds its model.
QString EnumPrinter<void>::modelDisplayName(uint16_t device_type)
{
    switch (device_type) {
    case 8: return QStringLiteral("Korvel JNX A1");
    case 9: return QStringLiteral("Korvel JNX A2");
    case 10: return QStringLiteral("Korvel KHM-B2-TRK");
    case 11: return QStringLiteral("Korvel KHM-B2-TRK [K]");
    case 12: return QStringLiteral("Korvel KHM-TG-B2S");
    case 20: return QStringLiteral("Korvel Brenk-S");
    case 21: return QStringLiteral("Korvel Brenk-R");
    case 22: return QStringLiteral("Korvel PLM");
    case 23: return QStringLiteral("Korvel VNA-FQ");
    case 100: return QStringLiteral("Korvel VNA-WBQ1");
    case 102: return QStringLiteral("Korvel RXK-V1D");
    case 103: return QStringLiteral("Korvel RXK-V2D");
    case 104: return QStringLiteral("Korvel C3");
    case 107: return QStringLiteral("Korvel VNA-WBQ1-M");
    case 108: return QStringLiteral("Korvel C3-Mk2");
    case 124: return QStringLiteral("Korvel C3m");
    case 131: return QStringLiteral("Korvel C3-LC");
    case 133: return QStringLiteral("Korvel C3E");
    default: return QStringLiteral("Default");
    }
}

// Knows fewer models than modelDisplayName(): types 10, 11, 12, 20, 21, 22, 102 and 103 have a
// display name but get "DEFAULT" here. So "DEFAULT" doesn't prove that a device is unidentified,
// and a new model needs a case in both switches to have a code of its own.
QString EnumPrinter<void>::modelCode(uint16_t device_type)
{
    switch (device_type) {
    case 8: return QStringLiteral("JNX_A1");
    case 9: return QStringLiteral("JNX_A2");
    case 23: return QStringLiteral("VNA_FQ");
    case 100: return QStringLiteral("VNA_WBQ1");
    case 104: return QStringLiteral("KHM_C3");
    case 107: return QStringLiteral("VNA_WBQ1_M");
    case 108: return QStringLiteral("KHM_C3_MK2");
    // These models' codes are their display names, blanks included.
    case 124:
    case 131:
    case 133:
        // Changing the display name of one of these three types changes its code as well. Their
        // cases must also stay in the other switch; without them the code would turn into
        // "Default", not "DEFAULT".
        return modelDisplayName(device_type);
    default: return QStringLiteral("DEFAULT");
    }
}

} // namespace ZCore
