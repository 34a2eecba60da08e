#pragma once

namespace ZCore {

// An object built in steps: its creator calls create() right after
// construction, which runs the object's build steps in a fixed order.
class IFactoryMethod {
public:
    virtual ~IFactoryMethod() {}
    virtual void create() = 0;
};

} // namespace ZCore
