#include "kxapplicationstate/scene/SceneImportSettings.h"

#include "resources/scene/ResourceScene.h"
#include "resources/scene/SceneMetaDataKeys.h"

#include <QReadLocker>
#include <QRegularExpression>
#include <QVector3D>

namespace Zdk {

std::optional<UsdImportSettings> usdImportSettingsOf(const ResourceScene* scene)
{
    using namespace SceneMetaData;
    if (scene == nullptr)
        return std::nullopt;
    for (const ResourceMetaData::Key& key : {kUsdImportScopeName, kUsdImportVariants, kUsdImportTime, kUsdImportSubdivisionLevel})
        if (!scene->hasMetaData(key))
            return std::nullopt;
    UsdImportSettings settings;
    settings.scopeName = scene->metaData(kUsdImportScopeName).toString();
    settings.variants = scene->metaData(kUsdImportVariants).toString();
    settings.time = scene->metaData(kUsdImportTime).toDouble();
    settings.subdivisionLevel = scene->metaData(kUsdImportSubdivisionLevel).toInt();
    return settings;
}

void setUsdImportSettings(ResourceScene* scene, const std::optional<UsdImportSettings>& settings)
{
    using namespace SceneMetaData;
    if (scene == nullptr || !settings)
        return;
    scene->setMetaData(kUsdImportScopeName, settings->scopeName);
    scene->setMetaData(kUsdImportTime, settings->time);
    scene->setMetaData(kUsdImportSubdivisionLevel, settings->subdivisionLevel);
    scene->setMetaData(kUsdImportVariants, settings->variants);
}

QString nextSceneName(const QString& current)
{
    static const QRegularExpression trailingNumber(QStringLiteral("\\d+\\s*$"));
    QString name = current.isEmpty() ? QStringLiteral("imported_scene") : current;
    const QRegularExpressionMatch match = trailingNumber.match(name);
    if (!match.hasMatch())
        return name + QStringLiteral("_2");
    bool ok = false;
    const int number = match.captured().trimmed().toInt(&ok);
    return name.replace(match.capturedStart(), match.capturedLength(), QString::number(ok ? number + 1 : 1));
}

void keepNormalizationOf(ResourceScene* previous, ResourceScene* replacement)
{
    using namespace SceneMetaData;
    if (replacement == nullptr)
        return;
    QVector3D center;
    float radius = 0.0f;
    std::array<float, 3> boundsCenter{0.0f, 0.0f, 0.0f};
    float boundsRadius = 0.0f;
    if (previous != nullptr) {
        const QVariant storedCenter = previous->metaData(kPreNormalizationCenter);
        center = storedCenter.canConvert<QVector3D>() ? storedCenter.value<QVector3D>() : QVector3D();
        radius = previous->metaData(kPreNormalizationRadius, 0.0f).toFloat();
        QReadLocker locker(previous->contentLock());
        if (previous->isLoaded()) {
            boundsCenter = previous->boundingBoxCenter();
            boundsRadius = previous->boundingBoxRadius();
        }
    }
    replacement->setMetaData(kPreNormalizationCenter, center);
    replacement->setMetaData(kPreNormalizationRadius, radius);
    replacement->setMetaData(kOldSceneBbCenter, QVector3D(boundsCenter[0], boundsCenter[1], boundsCenter[2]));
    replacement->setMetaData(kOldSceneBbRadius, boundsRadius);
}

QUrl originUrlOf(const ResourceScene* scene)
{
    if (scene == nullptr)
        return {};
    return scene->metaData(SceneMetaData::kOriginUrl).toUrl();
}

QUrl localOriginOf(const ResourceScene* scene)
{
    const QUrl origin = originUrlOf(scene);
    return origin.isLocalFile() ? origin : QUrl();
}

} // namespace Zdk
