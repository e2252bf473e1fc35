#include "app/ManipulatorActions.h"
#include "app/ShortcutSettings_.h"
#include "app/previews/PreviewEngineRegistry.h"
#include "app/previews/StartupPreviewEngines.h"
#include "testing/IsolatedHome.h"
#include "paintdata/Object.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QThread>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace Zdk;
using namespace Zdk::Previews;

namespace {

// Each instance answers its own address as key, so a test can tell which
// registrations reach the same instance.
class IdentityEngine : public MixedPreviewsEngine {
public:
    explicit IdentityEngine(std::map<const void*, bool>* alive)
        : alive_(alive)
    {
        (*alive_)[this] = true;
    }
    ~IdentityEngine() override { (*alive_)[this] = false; }
    std::uint64_t previewKey(const Object&) override { return reinterpret_cast<std::uintptr_t>(this); }
    std::unique_ptr<IPreviewsComputation> computePreviews(const Object&, const PreviewsRequestOptions&) override
    {
        return nullptr;
    }
    std::uint64_t previewKey(AbstractResource*) override { return reinterpret_cast<std::uintptr_t>(this); }
    std::unique_ptr<IPreviewsComputation> computePreviews(AbstractResource*, const PreviewsRequestOptions&) override
    {
        return nullptr;
    }

private:
    std::map<const void*, bool>* alive_;
};

// Distinct resource classes for the keys.
const PreviewResourceTypes resourceTypes{&QObject::staticMetaObject, &QWidget::staticMetaObject,
                                         &QLabel::staticMetaObject,  &QTimer::staticMetaObject,
                                         &QAction::staticMetaObject, &QCoreApplication::staticMetaObject,
                                         &QThread::staticMetaObject, &QEventLoop::staticMetaObject,
                                         &QFrame::staticMetaObject};

struct StartupPreviewEnginesFixture : ::testing::Test {
    StartupPreviewEnginesFixture()
    {
        auto mixed = [this] { return std::make_unique<IdentityEngine>(&alive); };
        makers.dataSourceUniform = mixed;
        makers.dataSourceProcedural = mixed;
        makers.resImage = mixed;
        makers.shaderStatic = [this] { return Owner<IResourcePreviewsEngine>(new IdentityEngine(&alive)); };
        makers.resParticles = mixed;
        makers.layersPreset = mixed;
        makers.smartMask = mixed;
        makers.toolPreset = mixed;
    }
    std::uint64_t objectKey(const char* name) const
    {
        auto use = registry.objectEngine(QString::fromLatin1(name)).use();
        return use ? use->previewKey(Object()) : 0;
    }
    std::uint64_t resourceKey(const QMetaObject* type) const
    {
        auto use = registry.resourceEngine(QString::fromLatin1(type->className())).use();
        return use ? use->previewKey(nullptr) : 0;
    }

    std::map<const void*, bool> alive;
    PreviewEngineMakers makers;
    PreviewEngineRegistry registry;
};

TEST_F(StartupPreviewEnginesFixture, RegistersEveryKeyAndSharesTheProceduralAndPresetEngines)
{
    EXPECT_EQ(registerStartupPreviewEngines(registry, makers, resourceTypes), 13);
    EXPECT_EQ(registry.objectEngineNames(),
              QStringList({"DataSourceBitmap", "DataSourceProcedural", "DataSourceUniform", "DataToolPreset"}));
    EXPECT_EQ(registry.resourceEngineNames().size(), 9);
    // Two shared engines and eleven distinct ones beside them.
    std::set<std::uint64_t> distinct;
    for (const char* name : {"DataSourceUniform", "DataSourceProcedural", "DataSourceBitmap", "DataToolPreset"})
        distinct.insert(objectKey(name));
    for (const QMetaObject* type : {resourceTypes.image, resourceTypes.shader, resourceTypes.particles,
                                    resourceTypes.mattraPackage, resourceTypes.mattra, resourceTypes.preset,
                                    resourceTypes.brush, resourceTypes.layersPreset, resourceTypes.smartMask})
        distinct.insert(resourceKey(type));
    EXPECT_EQ(distinct.size(), 10u);
    EXPECT_EQ(alive.size(), 10u);

    EXPECT_EQ(resourceKey(resourceTypes.mattraPackage), resourceKey(resourceTypes.mattra));
    EXPECT_NE(resourceKey(resourceTypes.mattra), objectKey("DataSourceProcedural"));
    EXPECT_NE(resourceKey(resourceTypes.image), objectKey("DataSourceBitmap"));
    EXPECT_EQ(resourceKey(resourceTypes.preset), objectKey("DataToolPreset"));
    EXPECT_EQ(resourceKey(resourceTypes.brush), objectKey("DataToolPreset"));
}

TEST_F(StartupPreviewEnginesFixture, TheSharedPresetEngineGoesWithTheLastOfItsThreeRegistrations)
{
    registerStartupPreviewEngines(registry, makers, resourceTypes);
    const auto* preset = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(objectKey("DataToolPreset")));
    ASSERT_TRUE(alive.at(preset));
    registry.unregisterObjectEngine(QStringLiteral("DataToolPreset"));
    registry.unregisterResourceEngine(QString::fromLatin1(resourceTypes.preset->className()));
    EXPECT_TRUE(alive.at(preset));
    registry.unregisterResourceEngine(QString::fromLatin1(resourceTypes.brush->className()));
    EXPECT_FALSE(alive.at(preset));
}

TEST_F(StartupPreviewEnginesFixture, RowsWithoutEngineOrResourceTypeAreLeftOut)
{
    makers.toolPreset = nullptr;
    PreviewResourceTypes partial = resourceTypes;
    partial.mattra = nullptr;
    EXPECT_EQ(registerStartupPreviewEngines(registry, makers, partial), 9);
    EXPECT_EQ(registry.objectEngineNames(),
              QStringList({"DataSourceBitmap", "DataSourceProcedural", "DataSourceUniform"}));
    EXPECT_TRUE(registry.resourceEngine(QString::fromLatin1(resourceTypes.mattra->className())).expired());
    EXPECT_FALSE(registry.resourceEngine(QString::fromLatin1(resourceTypes.mattraPackage->className())).expired());
    EXPECT_EQ(registerStartupPreviewEngines(registry, {}, {}), 0);
}

class FakeEditor : public QObject {
    Q_OBJECT
public slots:
    void toggleManipulatorVisibility() { ++toggles; }
    void increaseManipulatorSize() { ++increases; }
    void decreaseManipulatorSize() { ++decreases; }

public:
    int toggles = 0;
    int increases = 0;
    int decreases = 0;
};

TEST(ManipulatorActions, ReachEveryEditorButOnlyTheVisibilityOfTheCurveEditor)
{
    ShortcutSettings_ shortcuts;
    QObject parent;
    const ManipulatorActions actions = createManipulatorActions(shortcuts, &parent);
    EXPECT_EQ(actions.showHide->objectName(), QStringLiteral("SHOW_HIDE_MANIPULATOR"));
    EXPECT_EQ(actions.increaseSize->shortcut(), QKeySequence(Qt::Key_Plus));
    EXPECT_EQ(actions.decreaseSize->text(), QStringLiteral("Decrease the manipulator size"));

    FakeEditor projection;
    FakeEditor curve;
    QObject noSlots;
    EXPECT_EQ(connectManipulatorActions(actions, &projection, ManipulatorSlots::All), 3);
    EXPECT_EQ(connectManipulatorActions(actions, &curve, ManipulatorSlots::VisibilityOnly), 1);
    EXPECT_EQ(connectManipulatorActions(actions, &noSlots, ManipulatorSlots::All), 0);
    actions.increaseSize->trigger();
    actions.showHide->trigger();
    EXPECT_EQ(projection.increases, 1);
    EXPECT_EQ(projection.toggles, 1);
    EXPECT_EQ(curve.increases, 0);
    EXPECT_EQ(curve.toggles, 1);
}

} // namespace

#include "StartupRegistrationsTest.moc"
