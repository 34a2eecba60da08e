#pragma once

#include "core/managers/ntf/TSomeBase.h"

#include <utility>

namespace ZCore {
namespace TSome {

// Payload of one concrete type; each notification key always carries the
// same T, so listeners cast the holder to Derived<T> of their key.
template <typename T>
class Derived : public Base {
public:
    explicit Derived(const T& v)
        : value(v)
    {
    }
    explicit Derived(T&& v)
        : value(std::move(v))
    {
    }

    Base* clone() const override { return new Derived<T>(value); }

    T value;
};

// The value of a payload that holds a T; null for any other payload, since
// one key may carry another family's type.
template <typename T>
T* valueIf(Base* payload)
{
    auto* derived = dynamic_cast<Derived<T>*>(payload);
    return derived ? &derived->value : nullptr;
}

} // namespace TSome
} // namespace ZCore
