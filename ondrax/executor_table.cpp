#include "ondrax/executor_table.h"

#include <array>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <utility>

namespace ondrax {

namespace {

struct ExecutorTable {
    std::shared_mutex mutex;
    std::array<executor_function, 4> slots;
};

ExecutorTable& table()
{
    static ExecutorTable instance;
    return instance;
}

std::size_t slotOf(ExecutorKind kind)
{
    const auto index = static_cast<std::uint32_t>(kind);
    if (index >= 4)
        throw std::out_of_range("invalid array<T, N> subscript");
    return index;
}

} // namespace

executor_function executorFor(ExecutorKind kind)
{
    const auto slot = slotOf(kind);
    std::shared_lock lock(table().mutex);
    return table().slots[slot];
}

void setExecutor(ExecutorKind kind, executor_function executor)
{
    const auto slot = slotOf(kind);
    executor_function old;
    std::unique_lock lock(table().mutex);
    old = std::exchange(table().slots[slot], std::move(executor));
}

void resetExecutors()
{
    std::array<executor_function, 4> old;
    std::unique_lock lock(table().mutex);
    old.swap(table().slots);
}

} // namespace ondrax
