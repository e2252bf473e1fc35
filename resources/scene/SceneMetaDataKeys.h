#pragma once
// The meta-data keys of scene resources: what the importing caller asks of an
// import and what an import records for the next one. They stay with the
// scene whatever its version (scenes are not versioned); the previous scene's
// bounds only serve the next load and are never written.
#include "paintdata/resource/ResourceMetaData.h"

namespace Zdk::SceneMetaData {

using Key = ResourceMetaData::Key;

// The mesh file the scene was imported from (QUrl).
inline const Key& kOriginUrl = MetaDataKeys::OriginUrl;
// Keep the file's cameras / embedded textures (bool).
inline const Key kImportCameras{QStringLiteral("IMPORT_CAMERAS"), ResourceMetaData::Unversioned};
inline const Key kImportTextures{QStringLiteral("IMPORT_TEXTURES"), ResourceMetaData::Unversioned};
// The previous scene's bounds, for a replacement that keeps the strokes.
inline const Key kOldSceneBbCenter{QStringLiteral("OLD_SCENE_BB_CENTER"), ResourceMetaData::Transient};
inline const Key kOldSceneBbRadius{QStringLiteral("OLD_SCENE_BB_RADIUS"), ResourceMetaData::Transient};
// Where the file's own coordinates were moved from and divided by (QVector3D, float).
inline const Key kPreNormalizationCenter{QStringLiteral("PRE_NORMALIZATION_SCENE_CENTER"), ResourceMetaData::Unversioned};
inline const Key kPreNormalizationRadius{QStringLiteral("PRE_NORMALIZATION_SCENE_RADIUS"), ResourceMetaData::Unversioned};
inline const Key kSplitMaterialsPerUdim{QStringLiteral("SPLIT_MATERIALS_PER_UDIM"), ResourceMetaData::Unversioned};
inline const Key kUsdImportScopeName{QStringLiteral("USD_IMPORT_SCOPE_NAME"), ResourceMetaData::Unversioned};
inline const Key kUsdImportSubdivisionLevel{QStringLiteral("USD_IMPORT_SUBDIVISION_LEVEL"), ResourceMetaData::Unversioned};
inline const Key kUsdImportTime{QStringLiteral("USD_IMPORT_TIME"), ResourceMetaData::Unversioned};
inline const Key kUsdImportVariants{QStringLiteral("USD_IMPORT_VARIANTS"), ResourceMetaData::Unversioned};

} // namespace Zdk::SceneMetaData
