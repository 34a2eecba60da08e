#pragma once

#include <cstdint>

namespace ZData {

// Command and reply codes of the update-server client.
enum class EServerCommands : int32_t {
    UNDEFINED = -1,
    E_UNKNOWN = 0,
    E_SIGNATURE = 1,
    E_EMPTY_DATA = 2,
    E_UNKOWN_PROGRAM_TYPE = 3,
    E_UPDATE_NOT_AVAILABLE = 5,
    E_BIN_NOT_FOUND = 6,
    E_LOST_CONNECTION = 7,
    E_REQUEST_TIMEOUT = 8,
    GET_UPDATE = 10,
    GET_ACTUAL_VERSION = 11,
    SEND_ACTUAL_VERSION = 12,
};

} // namespace ZData
