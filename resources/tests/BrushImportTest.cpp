// Importing the image editor's brush files: a file written by the program's
// own writer becomes a brush file resource with its brushes and tip images;
// brushes name what painting cannot reproduce; applying a brush sets a paint
// tool in one undo step.
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/PaintDataRegistration.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/FileSystemArchive.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/resource/ResourceLocker.h"
#include "paintdata/resource/ResourceVersion.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "paintdata/tests/ArchiveTestSupport.h"
#include "paintdata/undo/DataEditController.h"
#include "resources/brushes/GnwResource.h"
#include "resources/brushes/GnwTipImages.h"
#include "resources/brushes/QvBrush.h"
#include "resources/brushes/QvBrushFeatures.h"
#include "resources/image/ResourceImage.h"
#include "resources/tests/GnwTestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Zdk;
using namespace Zdk::GnwTesting;
using Zdk::ArchiveTesting::MessageCapture;

namespace {

class BrushImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DataTypeRegistry::create();
        registerPaintDataClasses(*DataTypeRegistry::instance());
        ASSERT_TRUE(files->registerArchive());
        context = ResourcesManager_::instance().createContext(QStringLiteral("brushlib"), files.get(), 0, nullptr);
    }
    void TearDown() override { ResourcesManager_::instance().destroyContext(context); }

    QUrl write(const QString& name, const Gnw::GnwFile& file)
    {
        QFile out(folder.filePath(name));
        const std::string bytes = writtenBytes(file);
        EXPECT_FALSE(bytes.empty());
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.data(), qint64(bytes.size()));
        return QUrl::fromLocalFile(out.fileName());
    }

    Owner<GnwResource> import(const QString& name, const Gnw::GnwFile& file)
    {
        const QUrl url = write(name + QStringLiteral(".gnw"), file);
        QFile bytes(url.toLocalFile());
        bytes.open(QIODevice::ReadOnly);
        const QByteArray version = computeVersion(&bytes) + ".gnw";
        return GnwResource::create(name, url, context, version);
    }

    QTemporaryDir folder;
    ArchiveRegistry archives;
    ImageLoaderRegistry loaders;
    std::unique_ptr<FileSystemArchive> files =
        std::make_unique<FileSystemArchive>(QUrl::fromLocalFile(folder.path()), ArchiveAccessMode::ReadWrite);
    ResourceContext* context = nullptr;
};

TEST_F(BrushImportTest, BrushFileBecomesItsBrushesAndTipImages)
{
    const Gnw::GnwFile file = brushFile({sampledPreset("Hard Pencil", "tip-a"), computedPreset("Round"),
                                         sampledPreset("Chalk", "tip-b"), object({}, "brushPreset", {})},
                                        {greySample("tip-a", 30, 50, 90), greySample("tip-b", 64, 16, 10)});
    Owner<GnwResource> sketch = import(QStringLiteral("sketch"), file);
    ASSERT_TRUE(sketch);
    ASSERT_EQ(sketch->brushCount(), 2) << "the computed tip and the tipless preset are left out";
    QvBrush* pencil = sketch->brush(0);
    QvBrush* chalk = sketch->brush(1);
    EXPECT_EQ(pencil->name(), QStringLiteral("sketch/Hard Pencil_0"));
    EXPECT_EQ(chalk->name(), QStringLiteral("sketch/Chalk_2")) << "indices keep the file's positions";
    EXPECT_EQ(pencil->guiName(), QStringLiteral("Hard Pencil"));
    EXPECT_EQ(sketch->brush(2), nullptr);
    EXPECT_EQ(pencil->usages(), AbstractResource::Usages(AbstractResource::PRESET_BRUSH));
    EXPECT_FALSE(pencil->setUsage(AbstractResource::MASK));
    EXPECT_EQ(pencil->rootResource(), sketch.get());
    EXPECT_TRUE(pencil->isRegistered());
    EXPECT_EQ(ResourcesManager_::instance().findResource(context, QStringLiteral("sketch/Chalk_2"), {}, 0), chalk);

    // Meta data of a brush lands in its file's block under its own key.
    sketch->setMetaData(MetaDataKeys::RelativeShelfPath, QStringLiteral("library/brushes/"));
    EXPECT_EQ(pencil->metaData(MetaDataKeys::RelativeShelfPath).toString(), QStringLiteral("library/brushes/sketch/"));
    EXPECT_TRUE(pencil->setFavorite(true));
    EXPECT_TRUE(pencil->isFavorite());
    EXPECT_FALSE(chalk->isFavorite());
    EXPECT_TRUE(sketch->metaDataBlock()->value(ResourceMetaData::Key(QStringLiteral("brush-sketch/Hard Pencil_0-favorite"),
                                                                      ResourceMetaData::Transient))
                    .toBool());

    // Each sampled tip is an image resource decoded from the file on demand.
    ResourceImage* tip = sketch->image(0, 0);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->name(), QStringLiteral("sketch alpha 0"));
    EXPECT_EQ(tip->version(), tipImageVersion(sketch.get(), 0, 0));
    EXPECT_EQ(tip->usages(), AbstractResource::Usages(AbstractResource::MASK));
    EXPECT_TRUE(tip->sourceUrl({}).url().path().endsWith(QStringLiteral("sketch.alpha.0.gnwimg")));
    {
        ResourceLocker locker(tip);
        ASSERT_FALSE(tip->image().isNull()) << tip->loadError().toStdString();
        EXPECT_EQ(tip->image().size(), QSize(50, 50)) << "a 30 x 50 tip centred on a square";
        EXPECT_EQ(qAlpha(tip->image().pixel(5, 20)), 0) << "the border stays empty";
        EXPECT_EQ(tip->image().pixelColor(10 + 3, 0).red(), 21) << "the first row's gradient, in place";
        EXPECT_EQ(qAlpha(tip->image().pixel(20, 20)), 200);
    }
    EXPECT_EQ(sketch->image(1, 0), nullptr);
}

TEST_F(BrushImportTest, FilesWithoutUsableBrushesAreRefused)
{
    EXPECT_FALSE(import(QStringLiteral("procedural"), brushFile({computedPreset("a"), computedPreset("b")}, {})));
    QFile junk(folder.filePath(QStringLiteral("junk.gnw")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("\x00\x0a\x00\x02 not a brush file", 22);
    junk.close();
    EXPECT_FALSE(GnwResource::create(QStringLiteral("junk"), QUrl::fromLocalFile(junk.fileName()), context, "1.gnw"));
}

TEST_F(BrushImportTest, SavingCopiesTheFileAndRelocationNeedsOne)
{
    Owner<GnwResource> sketch = import(QStringLiteral("copied"), brushFile({sampledPreset("a", "t")}, {greySample("t", 4, 4, 1)}));
    ASSERT_TRUE(sketch);
    const FileUrl copy(QUrl::fromLocalFile(folder.filePath(QStringLiteral("copy.gnw"))), nullptr);
    sketch->brush(0)->saveAs(copy);
    QFile original(sketch->fileUrl().resolvedUrl().toLocalFile());
    QFile copied(copy.url().toLocalFile());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), original.readAll());
    EXPECT_THROW(sketch->relocate(FileUrl(QUrl::fromLocalFile(folder.filePath(QStringLiteral("none.gnw"))), nullptr)),
                 relocate_resource_error);
    sketch->brush(0)->relocate(copy);
    EXPECT_EQ(sketch->fileUrl().resolvedUrl(), copy.url());
}

TEST_F(BrushImportTest, FeaturesNameWhatPaintingCannotReproduce)
{
    const Gnw::GnwFile file = brushFile(
        {sampledPreset("plain", "t"), computedPreset("computed"),
         sampledPreset("tilted", "t", {flag("useTipDynamics", true), dynamics("sizeVariant", 3, 0, 0), percent("tiltScale", 100)}),
         sampledPreset("hidden", "t", {flag("useTipDynamics", false), dynamics("angleDynamics", 2, 0, 0)}),
         sampledPreset("unsmoothed", "t", {object("toolOptions", "brushPreset", {integer("smoothing", 0)})})},
        {greySample("t", 4, 4, 1)});
    std::istringstream bytes(writtenBytes(file));
    const auto read = Gnw::readGnwFile(bytes, Gnw::SkipPixelData);
    ASSERT_TRUE(read);
    EXPECT_EQ(QvBrushes::unsupportedFeatures(*read, 0), 0);
    EXPECT_EQ(QvBrushes::unsupportedFeatures(*read, 1), QvBrushes::ProceduralBrushTip);
    EXPECT_EQ(QvBrushes::unsupportedFeatures(*read, 2), QvBrushes::PenTilt) << "tilt scale 1 is no feature";
    EXPECT_EQ(QvBrushes::unsupportedFeatures(*read, 3), 0) << "shape dynamics off hide their controls";
    EXPECT_EQ(QvBrushes::unsupportedFeatures(*read, 4), QvBrushes::Smoothing);

    EXPECT_EQ(QvBrushes::featureText(QvBrushes::TiltScale), QStringLiteral("Shape Dynamics: Tilt Scale"));
    EXPECT_EQ(QvBrushes::featureText(QvBrushes::DualBrush), QStringLiteral("Dual Brush"));
    EXPECT_EQ(QvBrushes::featureText(QvBrushes::Feature(0x3)), QStringLiteral("Unknown Feature"));
    EXPECT_EQ(QvBrushes::featureGroupName(QvBrushes::FeatureGroup(5)), QStringLiteral("Unknown Feature Group"));
}

// The members a brush sets, read from the tool, to compare whole states.
struct ToolState
{
    std::string emitterClass;
    std::vector<Primitive> values;
    bool operator==(const ToolState&) const = default;
};

ToolState toolState(const Object& tool)
{
    ToolState state;
    const Object brush = tool.getObject("brush");
    const Object emitter = brush.getObject("stampsEmitter");
    state.emitterClass = emitter.typeName();
    for (const char* member : {"opacity", "stampBlendingMode", "channelTypes"})
        state.values.push_back(tool.getPrimitive(member));
    for (const char* member : {"flow", "flowJitter", "brushSize", "brushSizeSpace", "brushSizeJitter"})
        state.values.push_back(brush.getPrimitive(member));
    if (state.emitterClass == "DataEmitterStroke") {
        for (const char* member : {"spacing", "positionJitter", "positionJitterBothAxes", "positionJitterDistribution",
                                   "rotation", "rotationJitter", "followPath", "pressureSizeEnabled",
                                   "pressureSizeMinimum", "pressureFlowEnabled", "pressureFlowMinimum"})
            state.values.push_back(emitter.getPrimitive(member));
    }
    return state;
}

TEST_F(BrushImportTest, ApplyingABrushSetsTheToolInOneUndoStep)
{
    const Gnw::GnwFile file = brushFile(
        {sampledPreset("ink", "wide",
                       {flag("useTipDynamics", true), percent("minimumDiameter", 20), dynamics("sizeVariant", 2, 50, 0),
                        dynamics("angleDynamics", 6, 10, 0), flag("usePaintDynamics", true),
                        dynamics("flowVariant", 0, 50, 0), dynamics("opacityVariant", 0, 0, 0),
                        object("toolOptions", "brushPreset", {integer("flow", 50), integer("opacity", 80)}),
                        flag("useScatter", true), dynamics("scatterDynamics", 0, 200, 0), flag("bothAxes", false),
                        integer("count", 5)})},
        {greySample("wide", 200, 100, 3)});
    Owner<GnwResource> inks = import(QStringLiteral("inks"), file);
    ASSERT_TRUE(inks);

    DataContext data;
    Object tool = data.createObject("DataActionPaint");
    data.setRoot(tool);
    Object brush = data.createObject("DataBrush");
    tool.setObject("brush", brush);
    brush.setObject("stampsEmitter", data.createObject("DataEmitterPhysics"));
    const ToolState before = toolState(tool);

    QUndoStack history;
    DataEditController controller(&history);
    inks->brush(0)->apply(tool, controller);
    ASSERT_EQ(history.count(), 1) << "one undo step";
    EXPECT_EQ(history.undoText(), QStringLiteral("Set qv brush"));

    const Object emitter = brush.getObject("stampsEmitter");
    ASSERT_EQ(emitter.typeName(), "DataEmitterStroke");
    const auto f = [](const Object& object, const char* member) { return object.getPrimitive(member).asFloat(); };
    EXPECT_FLOAT_EQ(f(tool, "opacity"), 0.8f);
    EXPECT_FLOAT_EQ(f(brush, "brushSize"), 0.1501f) << "100 / 6.66 x 100 truncated, then / 100 / 100";
    EXPECT_FLOAT_EQ(f(brush, "brushSizeJitter"), 0.4f);
    EXPECT_TRUE(emitter.getPrimitive("pressureSizeEnabled").asBool());
    EXPECT_FLOAT_EQ(f(emitter, "pressureSizeMinimum"), 0.2f);
    EXPECT_TRUE(emitter.getPrimitive("followPath").asBool());
    EXPECT_NEAR(f(emitter, "rotation"), float(std::numbers::pi), 1e-5) << "a quarter turn, following the path";
    EXPECT_FLOAT_EQ(f(brush, "flow"), 0.75f);
    EXPECT_NEAR(f(brush, "flowJitter"), 1.0f - 0.5f * 0.5f / 0.75f, 1e-6);
    EXPECT_FLOAT_EQ(f(emitter, "positionJitter"), 1.0f);
    EXPECT_FALSE(emitter.getPrimitive("positionJitterBothAxes").asBool());
    EXPECT_NEAR(f(emitter, "spacing"), 0.025f, 1e-6) << "0.25 of a 200 x 100 tip, five per step";

    history.undo();
    EXPECT_EQ(toolState(tool), before) << "one undo restores the whole tool";
    history.redo();
    EXPECT_NE(toolState(tool), before);

    // A brush whose file is gone changes nothing and says why.
    QFile::remove(inks->fileUrl().resolvedUrl().toLocalFile());
    MessageCapture messages;
    const ToolState applied = toolState(tool);
    inks->brush(0)->apply(tool, controller);
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(toolState(tool), applied);
    EXPECT_TRUE(messages.contains(QStringLiteral("Unable to open gnw file 'inks.gnw'")));
}

} // namespace
