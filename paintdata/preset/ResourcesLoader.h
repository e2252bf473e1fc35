#pragma once
// Loads resources in the background, one at a time, and tells the requester
// once the load of its resource ran.

#include "paintdata/preset/ResourceOwner.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>

namespace Zdk {

class ResourcesLoader : public QObject
{
    Q_OBJECT

public:
    ResourcesLoader();
    ~ResourcesLoader() override;

    // The member (a SLOT or SIGNAL signature without arguments) is invoked on
    // the receiver, in the receiver's thread, after the load ran, whether the
    // kind's load succeeded or not; nothing is invoked for a resource given up
    // before its turn, nor for a member the receiver lacks.
    void load(const WeakRef<AbstractResource>& resource, QObject* receiver, const char* member);

    // Loads requested and not yet finished (waiting or running); zero when idle.
    int pendingLoads() const { return m_pending.load(); }
    // Returns once every load requested so far has finished; not from a load itself.
    void flush();

private:
    QThreadPool m_pool;
    std::atomic<int> m_pending{0};
};

} // namespace Zdk
