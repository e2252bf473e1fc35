// Damaged copies of a saved project, and of the scene it stores, go through
// the program's own open: each opens, or is refused, or its scene fails to
// load with an error naming it; nothing crashes or waits without end, and the
// program opens the intact project afterwards.
#include "app/tests/LogCapture.h"
#include "app/tests/MeshImportFixture.h"
#include "paintdata/archive/Hdf5Archive.h"
#include "paintdata/tests/ArchiveTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>

namespace Zdk {
namespace {

using ArchiveTesting::readEntry;
using ArchiveTesting::writeEntry;

const QUrl kStoredScene(QStringLiteral("paint/scene.assbin"));

// Cut anywhere, or one byte changed.
QList<QPair<QString, QByteArray>> damagedCopies(const QByteArray& bytes)
{
    QList<QPair<QString, QByteArray>> copies;
    const qsizetype size = bytes.size();
    for (const qsizetype length : {qsizetype(0), qsizetype(1), qsizetype(64), size / 4, size / 2, size * 3 / 4, size - 1})
        copies.append({QStringLiteral("cut to %1 bytes").arg(length), bytes.left(length)});
    for (int step = 0; step < 12; ++step) {
        const int at = int(step < 4 ? 8 + step * 16 : size * (step - 3) / 9);
        QByteArray flipped = bytes;
        flipped[at] = char(flipped[at] ^ 0xff);
        copies.append({QStringLiteral("byte %1 flipped").arg(at), flipped});
    }
    return copies;
}

class DamagedProjectFilesTest : public Testing::MeshImportFixture {
protected:
    void SetUp() override
    {
        MeshImportFixture::SetUp();
        ResourceScene::setReadLimits(HelperLimits{std::chrono::seconds(10), std::uint64_t(1) << 30});
        ASSERT_TRUE(writeFile(QStringLiteral("mesh/box.obj"), "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\n"
                                                               "vt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\n"));
        ASSERT_TRUE(newProjectFrom(QStringLiteral("mesh/box.obj")));
        ASSERT_TRUE(sceneLoaded());
        ASSERT_TRUE(saveAs(QStringLiteral("painted.wmr")));
        closeProject();
        QFile saved(path(QStringLiteral("painted.wmr")));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        project_ = saved.readAll();
    }
    void TearDown() override
    {
        ResourceScene::setReadLimits(std::nullopt);
        MeshImportFixture::TearDown();
    }

    // Opens the file as the user would; "" when the project opened and its
    // scene loaded, else what went wrong.
    QString openMessage(const QString& relative)
    {
        if (!core_->openProject(path(relative)))
            return QStringLiteral("refused");
        EXPECT_TRUE(sceneLoaded());
        QString message;
        const bool loaded = scene() != nullptr && scene()->loadResult(&message);
        closeProject();
        return loaded ? QString() : message;
    }

    void expectIntactProjectOpens()
    {
        ASSERT_TRUE(core_->openProject(path(QStringLiteral("painted.wmr"))));
        ASSERT_TRUE(sceneLoaded());
        EXPECT_TRUE(scene()->loadResult(nullptr));
        closeProject();
    }

    QByteArray project_;
};

TEST_F(DamagedProjectFilesTest, DamagedProjectFileOpensOrIsRefused)
{
    for (const auto& [damage, bytes] : damagedCopies(project_)) {
        SCOPED_TRACE(damage.toStdString());
        ASSERT_TRUE(writeFile(QStringLiteral("damaged.wmr"), bytes));
        Testing::LogCapture log;
        const QString message = openMessage(QStringLiteral("damaged.wmr"));
        // A scene that fails names what it failed on.
        if (!message.isEmpty() && message != QStringLiteral("refused"))
            EXPECT_TRUE(message.contains(QStringLiteral("damaged.wmr"))) << message.toStdString();
    }
    expectIntactProjectOpens();
}

TEST_F(DamagedProjectFilesTest, DamagedStoredSceneGivesAnErrorNamingIt)
{
    std::optional<QByteArray> stored;
    {
        Hdf5Archive archive(QUrl::fromLocalFile(path(QStringLiteral("painted.wmr"))), ArchiveAccessMode::ReadOnly);
        ASSERT_TRUE(archive.registerArchive());
        stored = readEntry(archive, kStoredScene);
    }
    ASSERT_TRUE(stored && !stored->isEmpty());

    int refused = 0;
    for (const auto& [damage, bytes] : damagedCopies(*stored)) {
        SCOPED_TRACE(damage.toStdString());
        // Damaged as a crafted file would be: with a checksum that matches.
        ASSERT_TRUE(writeFile(QStringLiteral("damaged.wmr"), project_));
        {
            Hdf5Archive archive(QUrl::fromLocalFile(path(QStringLiteral("damaged.wmr"))), ArchiveAccessMode::ReadWrite);
            ASSERT_TRUE(archive.registerArchive());
            ASSERT_TRUE(writeEntry(archive, kStoredScene, bytes));
        }
        const QString message = openMessage(QStringLiteral("damaged.wmr"));
        ASSERT_NE(message, QStringLiteral("refused"));
        if (!message.isEmpty()) {
            ++refused;
            EXPECT_TRUE(message.contains(QStringLiteral("The stored scene '%1").arg(path(QStringLiteral("damaged.wmr")))))
                << message.toStdString();
        }
    }
    // Every cut at least is refused.
    EXPECT_GE(refused, 7);
    expectIntactProjectOpens();
}

} // namespace
} // namespace Zdk
