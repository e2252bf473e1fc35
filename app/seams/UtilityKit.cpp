#include "app/seams/UtilityKit.h"

namespace Zdk {

namespace {
TempDirManager_* theManager = nullptr;
}

TempDirManager_::TempDirManager_()
    : entry_(makeDefaultTempDirEntry())
{
    theManager = this;
}

TempDirManager_::~TempDirManager_()
{
    if (theManager == this)
        theManager = nullptr;
}

TempDirManager_* TempDirManager_::instance()
{
    return theManager;
}

std::optional<QString> TempDirManager_::tempDirPath() const
{
    if (!entry_ || !entry_->isValid())
        return std::nullopt;
    return entry_->runFolderPath();
}

} // namespace Zdk
