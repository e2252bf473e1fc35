#pragma once
// Loads resources in the background on the thread it lives on (the "Loading
// Thread" once the start-up sequence moved it there), one request at a time
// in the order they were made, and tells each requester when its resource was
// loaded. A watcher in the requester's thread keeps the resource pinned until
// the requester's receiver was called.

#include "paintdata/resource/Ownable.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Zdk {

class ResourcesLoader : public QObject
{
    Q_OBJECT

public:
    ResourcesLoader();
    ~ResourcesLoader() override;

    // Requests a background load. When both are given, the member (a SLOT or
    // SIGNAL signature taking one Zdk::WeakResourcePtr, or none) of the
    // receiver is called in the requester's thread once the load ran; a
    // member that cannot be connected is dropped and the load runs anyway.
    void load(const WeakResourcePtr& resource, QObject* receiver = nullptr, const char* member = nullptr);

    // Requests made and not yet taken by the loading thread.
    int pendingLoads() const { return m_pending.load(); }
    // Returns once every request made before has been taken; false when the
    // time-out ran out first. Not to be called on the loading thread.
    bool flush(std::chrono::milliseconds timeout = std::chrono::milliseconds::max());

signals:
    // On the loading thread, after every request whose resource still existed.
    void resourceLoaded(Zdk::WeakResourcePtr resource);

private slots:
    void load_(Zdk::WeakResourcePtr resource);

private:
    void requestTaken();

    std::atomic<int> m_pending{0};
    std::mutex m_mutex;
    std::condition_variable m_idle;
};

} // namespace Zdk
