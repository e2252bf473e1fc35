#include "kxapplicationstate/seams/ProjectTemplates.h"

#include <QFileInfo>

namespace Zdk {

QList<ProjectTemplateFile> listProjectTemplates()
{
    return {};
}

bool templateFileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

ProjectLoadingOptions readTemplateSettings(const QString&)
{
    return {};
}

} // namespace Zdk
