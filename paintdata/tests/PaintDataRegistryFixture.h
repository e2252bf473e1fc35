#pragma once

#include "paintdata/DataTypeRegistry.h"
#include "paintdata/PaintDataRegistration.h"

#include <gtest/gtest.h>

namespace Zdk::PaintData::Testing {

// One registry with every paint data class, shared by the tests of a suite.
class PaintDataRegistryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_registry = new DataTypeRegistry();
        registerPaintDataClasses(*s_registry);
    }

    static void TearDownTestSuite()
    {
        delete s_registry;
        s_registry = nullptr;
    }

    static DataTypeRegistry& registry() { return *s_registry; }

    template<class T>
    static std::unique_ptr<T> create()
    {
        auto instance = s_registry->createInstance(T::staticTypeDescription()->name);
        return std::unique_ptr<T>(static_cast<T*>(instance.release()));
    }

    static inline DataTypeRegistry* s_registry = nullptr;
};

} // namespace Zdk::PaintData::Testing
