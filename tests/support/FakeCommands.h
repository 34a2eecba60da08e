#pragma once

#include <QtGlobal>

// Command codes of the device frame protocol, kept apart from the
// application's own table so that the fake cross-checks it instead of
// repeating it.
namespace TestSupport::FakeCommands {

constexpr quint16 A_REBOOT_TO_UPDATE_MODE = 0xA001;
constexpr quint16 B_INIT_UPDATE = 0xB004;
constexpr quint16 B_SEND_MAINAPP_CHUNK = 0xB005;
constexpr quint16 O_RESEND_PACKET_FROM_DEVICE = 0xC350;
constexpr quint16 D_KEEP_ALIVE = 0xD000;
constexpr quint16 D_GET_DEVICE_TYPE = 0xD001;
constexpr quint16 D_GET_FIRMWARE_VERSION = 0xD002;
constexpr quint16 D_GET_OPTIONS = 0xD003;
constexpr quint16 D_GET_DEVICE_ID = 0xD008;
constexpr quint16 D_SET_CW_MODE = 0xD1C4;
constexpr quint16 DA_GET_SCAN_DATA = 0xDA00;
constexpr quint16 DA_GET_DBG_DATA = 0xDA0D;
constexpr quint16 DA_SET_GENERATOR = 0xDA01;
constexpr quint16 F_READ_CALIB_RANGE = 0xFCA0;
constexpr quint16 F_READ_CALIB_DATA = 0xFCA1;
constexpr quint16 F_READ_CALIB_VCO = 0xFCA2;
constexpr quint16 F_WRITE_CALIB_RANGE = 0xFCB0;
constexpr quint16 F_WRITE_CALIB_DATA = 0xFCB1;
constexpr quint16 F_WRITE_CALIB_VCO = 0xFCB2;
constexpr quint16 F_SEND_ACTIVE_CALIB_VCO = 0xFCB3;

// Full-type flag of a device that runs its bootloader.
constexpr quint16 BOOTLOADER_FLAG = 0x1000;
// Firmware image chunk size of the update protocol.
constexpr int UPDATE_CHUNK_SIZE = 512;

} // namespace TestSupport::FakeCommands
