#pragma once

#include "paintdata/DataAllocZeroObject.h"
#include "paintdata/TypeDescription.h"

namespace Zdk::PaintData {

// Polymorphic root of objects and value structures: what generic code needs
// of an instance without knowing its class.
class DataContentBase : public DataAllocZeroObject
{
public:
    // A new instance of the same concrete class, deep-copied by the member
    // rules (owned objects cloned, weak references copied as uids); the caller owns it.
    virtual DataContentBase* clone() const = 0;

    // Assigns every member this class declares (bases included) from other,
    // which must be of this class or derived from it; throws DataException otherwise.
    virtual void copyFrom(const DataContentBase& other) = 0;

    virtual const TypeDescription* typeDescription() const = 0;

protected:
    DataContentBase() = default;
    DataContentBase(const DataContentBase&) = default;
    DataContentBase& operator=(const DataContentBase&) = default;
};

} // namespace Zdk::PaintData
