// Binary scene dumps reach assimp's dump reader only as a project's stored
// scene, and only in the helper process: a forged or cut dump is an error
// naming the stored scene, whatever the reader does with it.
#include "meshimport/ImportedScene.h"
#include "meshimport/tests/MeshFixtures.h"
#include "meshimport/tests/MeshImportTestSupport.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <QtEndian>

namespace Zdk {
namespace {

using namespace MeshImportTesting;

constexpr char kRootName[] = "dump_guard_root";

class StoredSceneReadTest : public ArchiveFixture {
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        ASSERT_TRUE(writeFile(path(QStringLiteral("cube.obj")), objText()));
        ASSERT_TRUE(writeFile(path(QStringLiteral("cube.mtl")), mtlText()));
        Assimp::Importer importer;
        const aiScene* cube = importer.ReadFile(path(QStringLiteral("cube.obj")).toStdString(), 0);
        ASSERT_NE(cube, nullptr) << importer.GetErrorString();
        const_cast<aiScene*>(cube)->mRootNode->mName.Set(kRootName);
        Assimp::Exporter exporter;
        const aiExportDataBlob* blob = exporter.ExportToBlob(cube, "assbin");
        ASSERT_NE(blob, nullptr) << exporter.GetErrorString();
        dump = QByteArray(static_cast<const char*>(blob->data), qsizetype(blob->size));
    }

    // Imports the bytes saved under the name; the error when it fails.
    QString importError(const QString& name, const QByteArray& bytes)
    {
        if (!writeFile(path(name), bytes))
            return QStringLiteral("<not written>");
        QString error;
        const std::unique_ptr<ImportedScene> scene = importScene(url(name), {}, error);
        if (scene != nullptr && !error.isEmpty())
            return QStringLiteral("<a scene and an error>");
        return scene != nullptr ? QString() : error;
    }

    QByteArray dump;
};

TEST_F(StoredSceneReadTest, StoredSceneReadsBack)
{
    EXPECT_EQ(importError(QStringLiteral("paint/scene.assbin"), dump), QString());
}

TEST_F(StoredSceneReadTest, DumpUnderAMeshNameIsRefused)
{
    for (const QString& name : {QStringLiteral("mesh.glb"), QStringLiteral("mesh.gltf"), QStringLiteral("mesh.abc")})
        EXPECT_EQ(importError(name, dump),
                  QStringLiteral("The mesh file '%1' is not in a supported format").arg(path(name)))
            << name.toStdString();
}

TEST_F(StoredSceneReadTest, ForgedOrCutDumpIsAnErrorNotACrash)
{
    // The length stored before the root node's name, made to point a gigabyte
    // past the reader's string buffer.
    QByteArray forged = dump;
    const qsizetype name = forged.indexOf(kRootName);
    ASSERT_GT(name, 4);
    ASSERT_EQ(qFromLittleEndian<quint32>(forged.constData() + name - 4), sizeof(kRootName) - 1);
    qToLittleEndian<quint32>(0x40000000u, forged.data() + name - 4);

    const std::pair<const char*, QByteArray> cases[] = {
        {"forged string length", forged},
        {"cut in half", dump.left(dump.size() / 2)},
        {"header only", dump.left(64)},
        // Read by its name, a dump needs no intact header to reach the reader.
        {"forged behind a damaged header", QByteArray("ASSI\x0fP").append(forged.mid(6))},
    };
    for (const auto& [what, bytes] : cases) {
        const QString error = importError(QStringLiteral("paint/scene.assbin"), bytes);
        EXPECT_TRUE(error.startsWith(QStringLiteral("The stored scene '%1' is damaged: ")
                                         .arg(path(QStringLiteral("paint/scene.assbin")))))
            << what << ": " << error.toStdString();
    }
}

} // namespace
} // namespace Zdk
