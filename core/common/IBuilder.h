#pragma once

namespace ZCore {

// Builds one product of type T in steps.
template <typename T>
class IBuilder {
public:
    virtual ~IBuilder() {}
    // Drops the product under construction and starts a new, empty one.
    virtual void reset() = 0;
    // Hands the product over to the caller.
    virtual T* getResult() = 0;
};

} // namespace ZCore
