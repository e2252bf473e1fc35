#pragma once
// The real core application with the mesh import feature attached, over a
// temporary folder that the file-system archive reaches, for tests of
// projects made from meshes.
#include "app/meshimport/MeshImport.h"
#include "app/tests/EventLoopWait.h"
#include "ecs/World.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/scene/SceneDoc.h"
#include "paintdata/archive/FileSystemArchive.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/scene/ResourceScene.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace Zdk::Testing {

class MeshImportFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        // Scenes load in the background, as in the program.
        loadingThread_ = std::make_unique<ScopedLoadingThread>();
        core_ = std::make_unique<KxCoreApplication_>(&world_);
        ASSERT_TRUE(files_.registerArchive());
        meshImport_ = std::make_unique<MeshImport>(&world_);
    }
    void TearDown() override
    {
        closeProject();
        meshImport_.reset();
        core_.reset();
        loadingThread_.reset();
    }

    QString path(const QString& relative) const { return folder_.filePath(relative); }
    QUrl url(const QString& relative) const { return QUrl::fromLocalFile(path(relative)); }
    bool writeFile(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    ResourceScene* scene() const
    {
        return meshImport_->sceneDocument() != nullptr ? meshImport_->sceneDocument()->scene() : nullptr;
    }
    bool sceneLoaded() const
    {
        return waitFor([this] { return scene() != nullptr && scene()->isLoaded(); });
    }
    bool importFinished() const
    {
        return waitFor([this] { return !meshImport_->isImportPending(); });
    }

    // A new project made from the mesh file, with its creation settings otherwise default.
    bool newProjectFrom(const QString& relative)
    {
        ProjectLoadingOptions options;
        options.mesh_url = url(relative);
        core_->setCreationSettings(options);
        return core_->newProject();
    }
    bool saveAs(const QString& file)
    {
        core_->doAction(KxCoreApplication_::LOCK_PROJECT);
        const bool saved = core_->saveProject(path(file));
        core_->doAction(KxCoreApplication_::UNLOCK_PROJECT);
        return saved;
    }
    void closeProject()
    {
        if (core_->state() == KxCoreApplication_::PROJECT_LOADED)
            core_->doAction(KxCoreApplication_::LOCK_PROJECT);
        if (core_->state() == KxCoreApplication_::PROJECT_LOCKED)
            core_->doAction(KxCoreApplication_::CLOSE_PROJECT);
    }

    ecs::World world_;
    QTemporaryDir folder_;
    std::unique_ptr<ScopedLoadingThread> loadingThread_;
    std::unique_ptr<KxCoreApplication_> core_;
    FileSystemArchive files_{QUrl(QStringLiteral("file:///")), ArchiveAccessMode::ReadWrite};
    std::unique_ptr<MeshImport> meshImport_;
};

} // namespace Zdk::Testing
