#pragma once
// Makes sure the background services have finished their queued work before
// a project is locked: when the core application is about to lock it, waits
// for the resources loader and then the previews manager to drain, each for
// a bounded time, so that a load that does not end cannot freeze the program.
#include <QObject>

#include <chrono>
#include <memory>

namespace Zdk {

// The work queued in the background services that a lock must wait for.
class BackgroundServices {
public:
    virtual ~BackgroundServices() = default;
    // Resource loads requested on the loading thread and not yet taken.
    virtual int loadsInFlight() const = 0;
    // Preview requests the previews manager has not answered; they are
    // answered through the GUI thread's events.
    virtual int pendingPreviewRequests() const = 0;
};

struct ServicesWaitLimits {
    std::chrono::milliseconds loader{std::chrono::seconds(30)};
    std::chrono::milliseconds previews{std::chrono::seconds(10)};
};

class ServicesThreadSync : public QObject {
    Q_OBJECT
public:
    static constexpr int kLoaderPollMs = 20;

    // Follows the core application's projectAboutToLock when it exists; the
    // application's resources loader and previews manager by default.
    explicit ServicesThreadSync(std::unique_ptr<BackgroundServices> services = {}, ServicesWaitLimits limits = {});
    ~ServicesThreadSync() override;

public slots:
    // Returns once both are idle, or once a wait has lasted its limit; a
    // service still busy then is logged, and the lock goes on.
    void sync();

private:
    std::unique_ptr<BackgroundServices> services_;
    ServicesWaitLimits limits_;
};

} // namespace Zdk
