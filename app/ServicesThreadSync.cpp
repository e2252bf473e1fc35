#include "app/ServicesThreadSync.h"

#include "app/seams/PreviewsManager.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "paintdata/resource/ResourcesLoader.h"

#include "app/seams/LogManager.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace Zdk {

namespace {

const QString kChannel = QStringLiteral("Application");

class ApplicationBackgroundServices : public BackgroundServices {
public:
    int loadsInFlight() const override
    {
        const ResourcesLoader* loader = ResourcesManager_::instance().loader();
        return loader != nullptr ? loader->pendingLoads() : 0;
    }
    int pendingPreviewRequests() const override
    {
        const PreviewsManager_* previews = PreviewsManager_::instance();
        return previews != nullptr ? previews->pendingRequestCount() : 0;
    }
};

} // namespace

ServicesThreadSync::ServicesThreadSync(std::unique_ptr<BackgroundServices> services, ServicesWaitLimits limits)
    : services_(services ? std::move(services) : std::make_unique<ApplicationBackgroundServices>())
    , limits_(limits)
{
    if (KxCoreApplication_* core = KxCoreApplication_::instance())
        connect(core, &KxCoreApplication_::projectAboutToLock, this, &ServicesThreadSync::sync);
}

ServicesThreadSync::~ServicesThreadSync() = default;

void ServicesThreadSync::sync()
{
    using Clock = std::chrono::steady_clock;
    // The loader works on its own thread: block until it has taken every
    // request, without running other GUI work meanwhile.
    const auto loaderDeadline = Clock::now() + limits_.loader;
    bool loaderBusy = services_->loadsInFlight() > 0;
    while (loaderBusy && Clock::now() < loaderDeadline) {
        QThread::msleep(kLoaderPollMs);
        loaderBusy = services_->loadsInFlight() > 0;
    }
    if (loaderBusy)
        logWarning(kChannel, QStringLiteral("The resources loader is still busy after %1 s; going on without it.")
                                 .arg(limits_.loader.count() / 1000.0));

    // Previews are answered through this thread's events: wait on them,
    // with no user input taken meanwhile, until none is pending or the time
    // is up.
    if (services_->pendingPreviewRequests() == 0)
        return;
    QEventLoop loop;
    QTimer check;
    check.setInterval(kLoaderPollMs);
    connect(&check, &QTimer::timeout, &loop, [this, &loop] {
        if (services_->pendingPreviewRequests() == 0)
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start();
    limit.start(limits_.previews);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (services_->pendingPreviewRequests() > 0)
        logWarning(kChannel, QStringLiteral("Previews are still pending after %1 s; going on without them.")
                                 .arg(limits_.previews.count() / 1000.0));
}

} // namespace Zdk
