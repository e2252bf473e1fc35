#pragma once

#include "paintdata/DataContentBase.h"

#include <memory>

namespace Zdk::Private {

// Creates new, default-constructed instances of one registered data class.
class ObjectFactory
{
public:
    virtual std::unique_ptr<PaintData::DataContentBase> create() const = 0;
    virtual ~ObjectFactory() = default;
};

template<class T>
class ConcreteObjectFactory final : public ObjectFactory
{
public:
    std::unique_ptr<PaintData::DataContentBase> create() const override { return std::make_unique<T>(); }
};

} // namespace Zdk::Private
