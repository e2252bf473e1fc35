#include "app/seams/PreviewsManager.h"

namespace Zdk {

namespace {
PreviewsManager_* liveManager = nullptr;
}

PreviewsManager_::PreviewsManager_()
{
    liveManager = this;
}

PreviewsManager_::~PreviewsManager_()
{
    if (liveManager == this)
        liveManager = nullptr;
}

PreviewsManager_* PreviewsManager_::instance()
{
    return liveManager;
}

} // namespace Zdk
