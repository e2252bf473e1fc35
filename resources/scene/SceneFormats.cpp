#include "resources/scene/SceneFormats.h"

#include <QCoreApplication>

namespace Zdk {

QStringList supportedMeshSuffixes()
{
    return {QStringLiteral("fbx"), QStringLiteral("abc"),  QStringLiteral("obj"),  QStringLiteral("dae"),
            QStringLiteral("ply"), QStringLiteral("gltf"), QStringLiteral("glb"),  QStringLiteral("usd"),
            QStringLiteral("usda"), QStringLiteral("usdc"), QStringLiteral("usdz")};
}

bool isMeshFormatSupported(const QFileInfo& file)
{
    const QString suffix = file.suffix();
    return !suffix.isEmpty() && supportedMeshSuffixes().contains(suffix, Qt::CaseInsensitive);
}

QString meshFormatsText(const QStringList& suffixes)
{
    QStringList patterns;
    for (const QString& suffix : suffixes)
        patterns << QStringLiteral("*.%1").arg(suffix);
    if (patterns.size() < 2)
        return patterns.value(0);
    const QString last = patterns.takeLast();
    return QCoreApplication::translate("Zdk::ResourceScene", "%1 and %2").arg(patterns.join(QLatin1Char(' ')), last);
}

QString supportedMeshFormatsText()
{
    return meshFormatsText(supportedMeshSuffixes());
}

QString meshFilesDescription()
{
    return QCoreApplication::translate("Zdk::ResourceScene", "Mesh Files");
}

} // namespace Zdk
