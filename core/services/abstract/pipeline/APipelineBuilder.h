#pragma once

#include "core/common/IBuilder.h"

namespace ZData {

// Base of the family pipeline builders. The builder owns its product only
// until getResult() hands it over; a product never taken dies with it.
template <typename T>
class APipelineBuilder : public ZCore::IBuilder<T> {
public:
    APipelineBuilder() = default;
    APipelineBuilder(const APipelineBuilder&) = delete;
    APipelineBuilder& operator=(const APipelineBuilder&) = delete;

    ~APipelineBuilder() override { delete _product; }

    void reset() override
    {
        delete _product;
        _product = new T();
    }

    // The builder forgets the product, so a later reset() cannot delete
    // what the caller now owns. Null until the next reset().
    T* getResult() override
    {
        T* product = _product;
        _product = nullptr;
        return product;
    }

protected:
    T* _product = nullptr;
};

} // namespace ZData
