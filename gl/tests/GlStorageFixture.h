#pragma once
// The main thread's GL storage made current for a test, with small budgets
// and the driver's error messages checked at the end.
#include "gl/base/GlDebugOutput.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <gtest/gtest.h>

#include <optional>

namespace Zdk::Testing {

class GlStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scope_.emplace();
        storage().setReadbackCapacity(8u << 20);
        storage().setUploadRingCapacity(8u << 20);
        takeGlDebugErrors();
    }
    void TearDown() override
    {
        storage().finish();
        EXPECT_EQ(takeGlDebugErrors(), std::vector<std::string>{});
        scope_.reset();
    }
    NYLpp::ThreadLocalStorage& storage() { return scope_->storage(); }

private:
    std::optional<NYLpp::ScopedContext> scope_;
};

} // namespace Zdk::Testing
