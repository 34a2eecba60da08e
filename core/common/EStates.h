/*
 * Numbers the receiver's states in 16 bits: 0 is FREE, the E_ names fill 1 to 9, the RECEIVE_ and
 * SEND_ names 10 to 15.
 */
#pragma once

#include <cstdint>

namespace ZData {
namespace DMM {

// States of the device-message receiver.
enum class EStates : uint16_t {
    FREE = 0,
    E_COMMAND_MISMATCH = 1,
    E_REPLY_TIMEOUT = 2,
    E_HEAD_CRC_TIMEOUT = 3,
    E_RECEIVE_TIMEOUT = 4,
    E_HEADER_FAILED = 5,
    E_PACKET_FAILED = 6,
    E_REPLY_FAILED = 7,
    E_UNREACHABLE = 8,
    E_UNKNOWN_STATE = 9,
    RECEIVE_REPLY = 10,
    RECEIVE_BUSY = 11,
    RECEIVE_HEADER = 12,
    RECEIVE_BODY = 13,
    RECEIVE_COMPLETE = 14,
    SEND_BUSY = 15,
};

} // namespace DMM
} // namespace ZData
