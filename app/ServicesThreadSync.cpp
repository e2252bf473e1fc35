#include "app/ServicesThreadSync.h"

#include "app/seams/PreviewsManager.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "paintdata/preset/ResourcesManager_.h"
#include "paintdata/preset/ResourcesLoader.h"

#include <QCoreApplication>
#include <QThread>

namespace Zdk {

namespace {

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

ServicesThreadSync::ServicesThreadSync(std::unique_ptr<BackgroundServices> services)
    : services_(services ? std::move(services) : std::make_unique<ApplicationBackgroundServices>())
{
    if (KxCoreApplication_* core = KxCoreApplication_::instance())
        connect(core, &KxCoreApplication_::projectAboutToLock, this, &ServicesThreadSync::sync);
}

ServicesThreadSync::~ServicesThreadSync() = default;

void ServicesThreadSync::sync()
{
    // The loader works on its own thread: block until it has taken every
    // request, without running other GUI work meanwhile.
    while (services_->loadsInFlight() > 0)
        QThread::msleep(kLoaderPollMs);
    // Previews are delivered through this thread's events.
    while (services_->pendingPreviewRequests() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace Zdk
