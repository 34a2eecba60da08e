#pragma once

#include "JnxPagesFixture.h"
#include "KhmPagesFixture.h"
#include "WbqPagesFixture.h"

#include "core/common/EDeviceClasses.h"

#include <functional>
#include <memory>

namespace TestSupport {

// A family's instrument plugged in with its pages loaded; unplug ends it.
struct Plugged {
    std::function<void()> unplug;
    FakeInstrument* instrument = nullptr;
};

// The WBQ, JNX or (any other class) KHM instrument on its pages' fixture,
// with the sweep paused after the start-up.
inline Plugged plugFamily(ZData::EDeviceClasses family, bool& ok)
{
    switch (family) {
    case ZData::EDeviceClasses::VNA_WBQ: {
        auto fixture = std::make_shared<WbqPagesFixture>();
        ok = fixture->plugAndStart();
        return {[fixture] { fixture->unplug(); }, fixture->instrument()};
    }
    case ZData::EDeviceClasses::VNA_JNX: {
        auto fixture = std::make_shared<JnxPagesFixture>();
        ok = fixture->plugAndStart();
        return {[fixture] { fixture->unplug(); }, fixture->instrument()};
    }
    default: {
        auto fixture = std::make_shared<KhmPagesFixture>();
        ok = fixture->plugAndStart();
        return {[fixture] { fixture->unplug(); }, fixture->instrument()};
    }
    }
}

} // namespace TestSupport
