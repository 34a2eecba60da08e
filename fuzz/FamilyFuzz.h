#pragma once

// What the targets driving a family's services share: the services started
// with a device in its application, replies handed over as the device
// manager hands them, the point counts a built scan reply announces, and
// the program a calibration slot target runs.

#include "FuzzSupport.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/EDeviceStates.h"
#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"
#include "core/managers/MDevice.h"
#include "core/managers/MSettings.h"
#include "core/managers/TDeviceInfo.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/dm/CommandQueue.h"

#include <limits>

namespace FuzzSupport {

// The services up and a device in its application. Call from
// LLVMFuzzerInitialize.
inline void startDevice(int* argc, char*** argv)
{
    sandboxHome();
    startApplication(argc, argv);
    ZData::TDeviceReply::registerMetaType();
    ZCore::ServicesRepo::init();
    FUZZ_CHECK(ZCore::AppConfigurator::instance()->init());
    FUZZ_CHECK(ZCore::MSettings::instance()->init());

    ZData::TDeviceInfo info;
    info.state = ZData::EDeviceStates::MAINAPP;
    ZData::MDevice::instance()->setDeviceInfo(info);
}

// As startDevice, with the family's preset loaded.
inline void startFamily(int* argc, char*** argv, ZData::EDeviceClasses device_class)
{
    startDevice(argc, argv);
    ZCore::AppConfigurator::instance()->loadPreset(device_class);
}

inline ZData::TDeviceReply replyOf(ZData::EDeviceCommands command, const QByteArray& payload, quint16 device_type,
                                   quint16 channel = 0)
{
    ZData::TDeviceReply reply;
    reply.header = ZData::TCommandHeader(quint16(command), device_type, channel, quint16(payload.size()), 0, 0);
    reply.data = payload;
    return reply;
}

// The receiver takes only a reply of the command it awaits, which is the
// running element's; any other reply comes without an element.
inline ZData::DM::CommandQueueElem* runningElementFor(quint16 command)
{
    ZData::DM::CommandQueue* queue = ZData::DM::CommandQueue::instance();
    if (queue->isEmpty() || queue->head()->header().command() != command)
        return nullptr;
    return queue->head();
}

// As the device manager hands a reply to the family: with the running
// queue element, which the handler finishes.
template <class TReceiver>
void deliver(TReceiver* receiver, const ZData::TDeviceReply& reply)
{
    receiver->slotProcessDeviceReply(runningElementFor(reply.header.command()), reply);
    QCoreApplication::processEvents();
}

// A reply's count field and the points it carries for a slice of asked
// points, by kind (bits 0-2 of an operation): as asked, one less, one, one
// more, as asked + 0.5, NaN, 1e30. Kind 7 is the target's own: false, and
// both stay as asked.
inline bool announcedCount(quint8 kind, int asked, float& count, int& points)
{
    count = float(asked);
    points = asked;
    switch (kind & 0x7) {
    case 1:
        points = asked - 1;
        count = float(points);
        break;
    case 2:
        points = 1;
        count = 1.0f;
        break;
    case 3:
        points = asked + 1;
        count = float(points);
        break;
    case 4:
        count = float(asked) + 0.5f;
        break;
    case 5:
        count = std::numeric_limits<float>::quiet_NaN();
        break;
    case 6:
        count = 1e30f;
        break;
    case 7:
        return false;
    default:
        break;
    }
    return true;
}

// The program of a calibration slot target: the first byte begins a read,
// then each operation a raw reply (0x00..0x3F), a range reply (0x40..0x7F),
// a part reply (0x80..0xBF) or a new read; the read must never be left
// waiting.
template <class THarness>
void runSlotProgram(THarness& h, const uint8_t* data, size_t size)
{
    Input in(data, size);
    h.begin(in.byte());
    h.checkNotStuck();
    while (!in.atEnd()) {
        const quint8 op = in.byte();
        if (op < 0x40)
            h.rawReply(in, op);
        else if (op < 0x80)
            h.rangeReply(in, op);
        else if (op < 0xC0)
            h.partReply(in, op);
        else
            h.startRead();
        h.checkNotStuck();
    }
}

} // namespace FuzzSupport
