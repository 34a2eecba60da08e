#pragma once

namespace ZCore {
namespace TSome {

// Type-erased notification payload. The publisher owns it; listeners read it
// and may write answers into it while it is delivered.
class Base {
public:
    virtual ~Base() {}
    virtual Base* clone() const = 0;
};

} // namespace TSome
} // namespace ZCore
