// The upgrade steps that reach outside the document: the linked normal map of
// a version-0 project, the mesh import's UV-tile choice, and the graph names
// of stored material packages.
#include "ArchiveTestSupport.h"
#include "EncodingTestSupport.h"

#include "paintdata/archive/MemoryArchive.h"
#include "paintdata/serializer/PaintDataSchemaV0.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

using namespace Zdk;
using namespace Zdk::PaintData;
using namespace Zdk::PaintDataUpgrade;
using namespace Zdk::PaintData::Testing;

namespace {

class FakeImage final : public IUpgradeResource
{
public:
    FakeImage(std::string url, QVariantMap metaData) : m_url(std::move(url)), m_metaData(std::move(metaData)) {}
    std::string fileUrl() const override { return m_url; }
    QVariant metaData(const QString& key, const QVariant& defaultValue) const override
    {
        return m_metaData.value(key, defaultValue);
    }

private:
    std::string m_url;
    QVariantMap m_metaData;
};

class FakeServices final : public IUpgradeResourceServices
{
public:
    explicit FakeServices(AbstractArchive* archive) : m_archive(archive) { setUpgradeResourceServices(this); }
    ~FakeServices() override { setUpgradeResourceServices(nullptr); }

    AbstractArchive* archiveOf(Zdk::ResourceContext*) const override { return m_archive; }
    UpgradeResourceHandle createImageResource(const QUrl& url, Zdk::ResourceContext*) override
    {
        if (!initialises)
            return nullptr;
        return std::make_shared<FakeImage>(url.toString().toStdString(), imageMetaData);
    }
    std::optional<std::vector<PackageGraph>> packageGraphs(const QString& name, const QUrl& url) override
    {
        ++packageLoads;
        lastPackage = name;
        if (!url.toString().contains(QLatin1String("stored")))
            return std::nullopt;
        return std::vector<PackageGraph>{{"Wood", "wood_graph"}, {"Metal", "metal_graph"}, {"Wood", "wood_graph_2"}};
    }

    bool initialises = true;
    QVariantMap imageMetaData;
    int packageLoads = 0;
    QString lastPackage;

private:
    AbstractArchive* m_archive;
};

// Any non-null pointer stands for the resource context: the fake services ignore it.
Zdk::ResourceContext* someResourceContext()
{
    static int context = 0;
    return reinterpret_cast<Zdk::ResourceContext*>(&context);
}

DynamicValue versionZeroDocument()
{
    DynamicValue document = paintDataSchemaV0().at("DataDocument");
    document.setTypeName("DataDocument");
    return document;
}

class PaintDataSerializerContextTest : public GlobalRegistryTest
{
protected:
    void run(std::uint32_t step, DynamicValue& tree, DataSerializerUserData* userData)
    {
        PaintDataSerializer::instance().updaterFor(step)->update(tree, userData);
    }

    MemoryArchive archive{QStringLiteral("paint-upgrade")};
    FakeServices services{&archive};
};

TEST_F(PaintDataSerializerContextTest, LinkedNormalMapBecomesTheMaterialsBitmap)
{
    ASSERT_TRUE(ArchiveTesting::writeEntry(archive, QUrl("paint/normal.link"), "resource://project/normal?version=abc"));
    struct Case
    {
        QVariantMap metaData;
        std::uint32_t syscoord;
    };
    for (const Case& c : {Case{{}, 1}, Case{{{"NormalMapFormat", 0}}, 0}, Case{{{"NormalMapFormat", "2"}}, 1}}) {
        services.imageMetaData = c.metaData;
        PaintDataSerializerContext context(&archive, someResourceContext());
        DynamicValue document = versionZeroDocument();
        run(0, document, &context);
        const DynamicValue& material = document.at("materials").element(0);
        EXPECT_EQ(material.at("normalMapSyscoord"), enumValue(c.syscoord));
        const DynamicValue& bitmap = material.at("normalMapBitmap");
        EXPECT_EQ(bitmap.typeName(), "DataBitmap");
        EXPECT_EQ(bitmap.at("urlToBitmapRes"), DynamicValue(ByteArray("resource://project/normal?version=abc")));
        EXPECT_EQ(bitmap.at("colorSpace"), enumValue(3));
        EXPECT_EQ(bitmap.at("uid"), DynamicValue(std::uint64_t(0))) << "the walk conforms the new bitmap";
        EXPECT_EQ(context.createdResources.size(), 1u);
    }
}

TEST_F(PaintDataSerializerContextTest, NoLinkNoContextOrNoResourceLeavesTheNormalMapEmpty)
{
    PaintDataSerializerContext withoutLink(&archive, someResourceContext());
    PaintDataSerializerContext withoutResources(&archive, nullptr);
    ASSERT_TRUE(ArchiveTesting::writeEntry(archive, QUrl("paint/normal.link"), "resource://project/normal?version=abc"));
    services.initialises = false;
    PaintDataSerializerContext failing(&archive, someResourceContext());

    for (DataSerializerUserData* userData : std::initializer_list<DataSerializerUserData*>{nullptr, &withoutResources, &failing}) {
        DynamicValue document = versionZeroDocument();
        run(0, document, userData);
        const DynamicValue& material = document.at("materials").element(0);
        EXPECT_TRUE(material.at("normalMapBitmap").isEmpty());
        EXPECT_EQ(material.at("normalMapSyscoord"), enumValue(0));
        EXPECT_EQ(material.at("sceneMaterialName"), DynamicValue(ByteArray(".*")));
    }
    EXPECT_TRUE(failing.createdResources.empty());
    (void)withoutLink;
}

TEST_F(PaintDataSerializerContextTest, MaterialsSplitPerUvTileGiveTheirWorkflow)
{
    ASSERT_TRUE(ArchiveTesting::writeEntry(archive, QUrl("paint/scene.assbin"), "scene"));
    archive.writeMetadata(QUrl("paint/scene.assbin"), {{"SPLIT_MATERIALS_PER_UDIM", true}});
    PaintDataSerializerContext context(&archive, someResourceContext());

    DynamicValue split = makeNode("DataDocument", {{"useUVTilesDefault", false}});
    run(56, split, &context);
    EXPECT_EQ(split.at("projectWorkflow"), enumValue(1));
    EXPECT_FALSE(split.hasMember("useUVTilesDefault"));

    DynamicValue withoutProject = makeNode("DataDocument", {{"useUVTilesDefault", false}});
    run(56, withoutProject, nullptr);
    EXPECT_EQ(withoutProject.at("projectWorkflow"), enumValue(0));
}

TEST_F(PaintDataSerializerContextTest, GraphReferencesNameTheGraphByItsResourceName)
{
    struct Case
    {
        const char* stored;
        const char* upgraded;
    };
    const Case cases[] = {
        {"/pkg/Metal?version=stored-1.vrlar", "/metal_graph?version=stored-1.vrlar"},
        {"resource://ctx/pkg/Metal?version=stored-1.vrlar", "resource://ctx/metal_graph?version=stored-1.vrlar"},
        {"/pkg/Wood?version=stored-1.vrlar", "/wood_graph_2?version=stored-1.vrlar"},
        {"/pkg/Metal?version=stored-1.VRLAR", "/pkg/Metal?version=stored-1.VRLAR"},
        {"/pkg/Metal", "/pkg/Metal"},
        {"resource:///pkg/Metal?version=stored-1.vrlar", "resource:///pkg/Metal?version=stored-1.vrlar"},
        {"/pkg/Metal?version=elsewhere.vrlar", "/pkg/Metal?version=elsewhere.vrlar"},
        {"Metal", "Metal"},
    };
    DynamicValue tree = makeNode("DataProcedural", {{"urlToVrlRes", emptyString()}, {"references", emptyArray()}});
    for (const Case& c : cases)
        tree.member("references").append(DynamicValue(ByteArray(c.stored)));
    tree.member("urlToVrlRes") = DynamicValue(ByteArray(cases[0].stored));

    run(32, tree, nullptr);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(tree.at("references").element(i), DynamicValue(ByteArray(cases[i].upgraded))) << cases[i].stored;
    EXPECT_EQ(tree.at("urlToVrlRes"), DynamicValue(ByteArray(cases[0].upgraded))) << "members and elements alike";
    EXPECT_EQ(services.lastPackage, "pkg");
    // One load for the stored package, and one for each try of the unstored one.
    EXPECT_EQ(services.packageLoads, 2);
}

} // namespace
