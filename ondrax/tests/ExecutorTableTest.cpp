#include "ondrax/executor_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using ondrax::ExecutorKind;

TEST(ExecutorTable, KindsOutsideTheTableAreRejected)
{
    for (int kind : {-1, 4, 1000}) {
        EXPECT_THROW(ondrax::executorFor(static_cast<ExecutorKind>(kind)), std::out_of_range) << kind;
        EXPECT_THROW(ondrax::setExecutor(static_cast<ExecutorKind>(kind), ondrax::immediate_executor{}),
                     std::out_of_range)
            << kind;
    }
}

TEST(ExecutorTable, EmptySlotsThrowWhenCalledAndResetEmptiesAll)
{
    ondrax::resetExecutors();
    auto empty = ondrax::executorFor(ExecutorKind::GpuWorker);
    EXPECT_FALSE(empty);
    EXPECT_THROW(empty(ondrax::task<void()>([] {})), std::bad_function_call);

    int ran = 0;
    ondrax::setExecutor(ExecutorKind::MainThread, ondrax::immediate_executor{});
    ondrax::executorFor(ExecutorKind::MainThread)([&] { ++ran; });
    EXPECT_EQ(ran, 1);

    ondrax::resetExecutors();
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_FALSE(ondrax::executorFor(static_cast<ExecutorKind>(kind)));
}

} // namespace
