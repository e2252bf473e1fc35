#include "paintdata/archive/PipelinedChecksum.h"

#include "zdkqt/MurmurHash.h"

#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Zdk {

struct PipelinedChecksum::State {
    explicit State(const std::uint8_t* bytes, std::uint32_t seed)
        : data(bytes)
        , stream(seed)
    {
    }

    // Hashes landed bytes until no more will land or the work is cancelled.
    void hashLoop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return cancelled || closed || landed > hashed; });
            if (cancelled || (closed && landed == hashed))
                break;
            const std::uint64_t from = hashed;
            const std::uint64_t to = landed;
            lock.unlock();
            stream.append(data + from, to - from);
            lock.lock();
            hashed = to;
        }
        stopped = true;
        changed.notify_all();
    }

    // Whoever claims the work first (the pool thread or the owner) hashes.
    bool claim() { return !claimed.exchange(true); }

    void waitUntilStopped()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return stopped; });
    }

    const std::uint8_t* const data;
    MurmurHash3Stream stream;
    std::atomic<bool> claimed = false;

    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t landed = 0;
    std::uint64_t hashed = 0;
    bool closed = false;
    bool cancelled = false;
    bool stopped = false;
};

PipelinedChecksum::PipelinedChecksum(const std::uint8_t* data, std::uint32_t seed)
    : state_(std::make_shared<State>(data, seed))
{
    // The task keeps the state alive: it may start only after we are gone, and
    // then finds the work claimed.
    QThreadPool::globalInstance()->start([state = state_] {
        if (state->claim())
            state->hashLoop();
    });
}

PipelinedChecksum::~PipelinedChecksum()
{
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopped)
            return;
        state_->cancelled = true;
    }
    state_->changed.notify_all();
    if (!state_->claim())
        state_->waitUntilStopped();
}

void PipelinedChecksum::landed(std::uint64_t byteCount)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->landed = byteCount;
    }
    state_->changed.notify_all();
}

std::array<std::uint64_t, 2> PipelinedChecksum::finish()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
    }
    state_->changed.notify_all();
    if (state_->claim())
        state_->hashLoop();
    else
        state_->waitUntilStopped();
    return state_->stream.result();
}

} // namespace Zdk
