#include "ondrax/future.h"
#include "ondrax/packaged_task.h"
#include "ondrax/serial_queue.h"
#include "ondrax/thread_pool.h"
#include "ondrax/when_all.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using ondrax::future;

// A value that counts its live instances, to catch leaked states.
struct Payload {
    static inline std::atomic<int> alive{0};
    std::int64_t value;
    explicit Payload(std::int64_t v) : value(v) { ++alive; }
    Payload(const Payload& other) : value(other.value) { ++alive; }
    Payload(Payload&& other) noexcept : value(other.value) { ++alive; }
    Payload& operator=(const Payload&) = default;
    ~Payload() { --alive; }
};

// Builds a random graph of futures (tasks, continuations on a pool and on a
// serial queue, joins, recoveries, failures, dropped and detached branches)
// and checks every kept result against a model computed in line.
TEST(Stress, RandomFutureGraphsMatchTheirModel)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> queueRunning{0};
        std::atomic<int> queueOverlaps{0};
        {
            ondrax::thread_pool pool(6);
            ondrax::executor_function onPool = pool.executor();
            ondrax::serial_queue queue(onPool);

            std::vector<future<Payload>> nodes;
            std::vector<std::optional<std::int64_t>> model; // nullopt: the node fails
            for (int n = 0; n < 300; ++n) {
                const int kind = nodes.empty() ? 0 : static_cast<int>(random() % 6);
                const std::int64_t k = static_cast<std::int64_t>(random() % 7) + 1;
                auto pick = [&] { return static_cast<std::size_t>(random() % nodes.size()); };
                switch (kind) {
                case 0: { // a leaf task, sometimes failing
                    const bool fails = random() % 8 == 0;
                    nodes.push_back(ondrax::async(onPool, [k, fails] {
                        if (fails)
                            throw std::runtime_error("leaf failed");
                        return Payload(k);
                    }));
                    model.push_back(fails ? std::nullopt : std::optional<std::int64_t>(k));
                    break;
                }
                case 1: { // a continuation on the pool
                    const auto i = pick();
                    nodes.push_back(nodes[i].then(onPool, [k](Payload p) { return Payload(p.value * k % 1000003); }));
                    model.push_back(model[i] ? std::optional<std::int64_t>(*model[i] * k % 1000003) : std::nullopt);
                    break;
                }
                case 2: { // a continuation on the serial queue, checking it runs alone
                    const auto i = pick();
                    nodes.push_back(nodes[i].then(queue, [&, k](Payload p) {
                        if (queueRunning.fetch_add(1) != 0)
                            ++queueOverlaps;
                        Payload result(p.value + k);
                        queueRunning.fetch_sub(1);
                        return result;
                    }));
                    model.push_back(model[i] ? std::optional<std::int64_t>(*model[i] + k) : std::nullopt);
                    break;
                }
                case 3: { // a join of a few earlier nodes
                    std::vector<future<Payload>> inputs;
                    std::optional<std::int64_t> sum = 0;
                    const int count = 1 + static_cast<int>(random() % 4);
                    for (int c = 0; c < count; ++c) {
                        const auto i = pick();
                        inputs.push_back(nodes[i]);
                        sum = (sum && model[i]) ? std::optional<std::int64_t>(*sum + *model[i]) : std::nullopt;
                    }
                    nodes.push_back(ondrax::when_all(std::move(inputs)).then(onPool, [](std::vector<Payload> v) {
                        std::int64_t total = 0;
                        for (auto& p : v)
                            total += p.value;
                        return Payload(total);
                    }));
                    model.push_back(sum);
                    break;
                }
                case 4: { // a recovery that turns failures into -1
                    const auto i = pick();
                    nodes.push_back(nodes[i].recover(onPool, [](future<Payload> f) {
                        try {
                            return Payload(f.get().value);
                        } catch (const std::runtime_error&) {
                            return Payload(-1);
                        }
                    }));
                    model.push_back(model[i] ? model[i] : std::optional<std::int64_t>(-1));
                    break;
                }
                case 5: { // a branch nobody keeps: dropped or detached
                    const auto i = pick();
                    auto branch = nodes[i].then(onPool, [](Payload p) { return Payload(p.value + 1); });
                    if (random() % 2)
                        branch.detach();
                    nodes.push_back(nodes[i]);
                    model.push_back(model[i]);
                    break;
                }
                }
            }

            for (std::size_t n = 0; n < nodes.size(); ++n) {
                if (model[n]) {
                    EXPECT_EQ(nodes[n].get().value, *model[n]) << "round " << round << " node " << n;
                } else {
                    EXPECT_THROW(nodes[n].get(), std::runtime_error) << "round " << round << " node " << n;
                }
            }
            EXPECT_EQ(queueOverlaps.load(), 0);
        }
        // Pool joined, handles gone: every value and state must be released.
        EXPECT_EQ(Payload::alive.load(), 0) << "round " << round;
    }
}

} // namespace
