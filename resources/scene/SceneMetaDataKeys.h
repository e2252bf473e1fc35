#pragma once
// The meta-data keys of scene resources: what the importing caller asks of an
// import and what an import records for the next one.
#include <QString>

namespace Zdk::SceneMetaData {

// The mesh file the scene was imported from (QUrl).
inline const QString kOriginUrl = QStringLiteral("originUrl");
// Keep the file's cameras / embedded textures (bool).
inline const QString kImportCameras = QStringLiteral("IMPORT_CAMERAS");
inline const QString kImportTextures = QStringLiteral("IMPORT_TEXTURES");
// The previous scene's bounds, for a replacement that keeps the strokes.
inline const QString kOldSceneBbCenter = QStringLiteral("OLD_SCENE_BB_CENTER");
inline const QString kOldSceneBbRadius = QStringLiteral("OLD_SCENE_BB_RADIUS");
// Where the file's own coordinates were moved from and divided by (QVector3D, float).
inline const QString kPreNormalizationCenter = QStringLiteral("PRE_NORMALIZATION_SCENE_CENTER");
inline const QString kPreNormalizationRadius = QStringLiteral("PRE_NORMALIZATION_SCENE_RADIUS");
inline const QString kSplitMaterialsPerUdim = QStringLiteral("SPLIT_MATERIALS_PER_UDIM");
inline const QString kUsdImportScopeName = QStringLiteral("USD_IMPORT_SCOPE_NAME");
inline const QString kUsdImportSubdivisionLevel = QStringLiteral("USD_IMPORT_SUBDIVISION_LEVEL");
inline const QString kUsdImportTime = QStringLiteral("USD_IMPORT_TIME");
inline const QString kUsdImportVariants = QStringLiteral("USD_IMPORT_VARIANTS");

} // namespace Zdk::SceneMetaData
