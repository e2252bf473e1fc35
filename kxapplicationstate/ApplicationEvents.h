#pragma once
// Long operations and the project's edition state, announced to the whole
// application on the world's dispatcher beside the project lifecycle events.
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace Zdk {

enum BakingStatus : std::int32_t { Success = 0, Fail = 1, Cancel = 2 };
enum class ExportStatus : std::int32_t { Success = 0, Warning = 1, Cancelled = 2, Error = 3 };

// Texture files by (texture set name, stack name).
using ExportedTextures = QMap<QPair<QString, QString>, QStringList>;

struct ProjectEditionEntered {};
struct ProjectEditionLeft {};

// The handle belongs to the baking subsystem; the event keeps it alive while
// it is dispatched.
struct BakingProcessAboutToStart {
    std::shared_ptr<void> bakingProcess;
};
struct BakingProcessEnded {
    BakingStatus status = Success;
};

struct ExportMeshAboutToStart {};
struct ExportMeshEnded {};

struct ExportTexturesAboutToStart {
    ExportedTextures textures;
};
struct ExportV2Result {
    ExportStatus status = ExportStatus::Success;
    QString message;
    ExportedTextures textures;
};

} // namespace Zdk
