#pragma once

#include <cstdint>

namespace ZData {

// Command codes of the device frame protocol. Besides the codes written to a
// link, the table holds command-queue-only codes (handled inside the host),
// the server codes S_* and a few names that nothing sends.
enum class EDeviceCommands : uint16_t {
    UNDEFINED = 0x0000,
    FRAME_START = 0x00AA,
    START_UPDATE = 0x57A0,
    STARTUP_VERIFY = 0x57A6,
    STARTUP_FINISHED = 0x57A7,
    A_REBOOT_TO_UPDATE_MODE = 0xA001,
    B_INIT_UPDATE = 0xB004,
    B_SEND_MAINAPP_CHUNK = 0xB005,
    O_RESEND_PACKET_FROM_DEVICE = 0xC350,
    D_KEEP_ALIVE = 0xD000,
    D_GET_DEVICE_TYPE = 0xD001,
    D_GET_FIRMWARE_VERSION = 0xD002,
    D_GET_OPTIONS = 0xD003,
    D_GET_DEVICE_ID = 0xD008,
    D_SET_CW_MODE = 0xD1C4,
    DA_GET_SCAN_DATA = 0xDA00,
    DA_SET_GENERATOR = 0xDA01,
    DA_GET_DBG_DATA = 0xDA0D,
    DISCONNECT = 0xDEAD,
    E_HEAD_CRC_TIMEOUT = 0xEA60,
    E_CRC32 = 0xEA61,
    E_TIMEOUT = 0xEA62,
    E_UNDEFINED_COMMAND = 0xEA63,
    E_RESEND_PACKET_TO_DEVICE = 0xEAFF,
    TEST = 0xFAC0,
    F_READ_CALIB_RANGE = 0xFCA0,
    F_READ_CALIB_DATA = 0xFCA1,
    F_READ_CALIB_VCO = 0xFCA2,
    F_WRITE_CALIB_RANGE = 0xFCB0,
    F_WRITE_CALIB_DATA = 0xFCB1,
    F_WRITE_CALIB_VCO = 0xFCB2,
    F_SEND_ACTIVE_CALIB_VCO = 0xFCB3,
    S_GET_ACTUAL_VERSION = 0xFFF1,
    S_GET_UPDATE = 0xFFF2,
    S_CLEAR_UPDATE_CACHE = 0xFFF3,
    S_UPDATE_ACTUAL_VERSION = 0xFFF4,
};

} // namespace ZData
