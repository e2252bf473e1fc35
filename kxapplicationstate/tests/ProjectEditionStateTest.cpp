#include "ecs/World.h"
#include "kxapplicationstate/ApplicationEvents.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/ProjectEditionState.h"
#include "kxapplicationstate/ProjectEvents.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace Zdk {
namespace {

class ProjectEditionStateTest : public ::testing::Test {
protected:
    void SetUp() override { world.dispatcher().sink<tintor_busy>().connect<&ProjectEditionStateTest::onBusy>(*this); }
    void onBusy(tintor_busy& e) { posted.push_back(e.busy); }

    ecs::World world;
    std::vector<bool> posted;
};

TEST_F(ProjectEditionStateTest, LastEventSetsTheBusyFlag)
{
    ProjectEditionStateListener listener(world);
    const auto expectBusy = [&](auto event, bool busy) {
        world.dispatcher().trigger(event);
        EXPECT_EQ(isTintorBusy(world), busy) << typeid(event).name();
    };
    expectBusy(KxProjectAboutToLoad{}, true);
    expectBusy(ProjectEditionEntered{}, false);
    expectBusy(ProjectEditionLeft{}, true);
    expectBusy(KxProjectClosed{}, false);
    expectBusy(BakingProcessAboutToStart{std::make_shared<int>(1)}, true);
    expectBusy(BakingProcessEnded{Cancel}, false);
    expectBusy(ExportMeshAboutToStart{}, true);
    expectBusy(ExportMeshEnded{}, false);
    expectBusy(ExportTexturesAboutToStart{{{{"set", "stack"}, {"/tmp/a.png"}}}}, true);
    // Closing during an export clears the flag; the export's end then posts nothing.
    expectBusy(KxProjectClosed{}, false);
    posted.clear();
    expectBusy(ExportV2Result{ExportStatus::Error, QStringLiteral("failed"), {}}, false);
    EXPECT_TRUE(posted.empty());
    // No counting: an export that ends during a bake clears the flag.
    expectBusy(BakingProcessAboutToStart{}, true);
    expectBusy(ExportTexturesAboutToStart{}, true);
    expectBusy(ExportV2Result{}, false);
}

TEST_F(ProjectEditionStateTest, EventsOutsideTheListenersLifeLeaveTheFlag)
{
    world.dispatcher().trigger(KxProjectAboutToLoad{});
    {
        ProjectEditionStateListener listener(world);
        world.dispatcher().trigger(ProjectEditionLeft{});
    }
    world.dispatcher().trigger(ProjectEditionEntered{});
    EXPECT_EQ(posted, std::vector<bool>{true});
    EXPECT_TRUE(isTintorBusy(world));
}

TEST_F(ProjectEditionStateTest, EditionChangesAreAnnouncedOnceWithTheSettingAlreadyWritten)
{
    KxCoreApplication_ core(&world);
    ASSERT_TRUE(core.newProject());
    KxPaintProject* project = core.project();
    ProjectEditionStateListener listener(world);
    std::vector<std::optional<bool>> seen;
    struct Recorder {
        KxPaintProject* project;
        std::vector<std::optional<bool>>* seen;
        void onEvent() { seen->push_back(isProjectInEditionState(project)); }
        void onEntered(ProjectEditionEntered&) { onEvent(); }
        void onLeft(ProjectEditionLeft&) { onEvent(); }
    } recorder{project, &seen};
    world.dispatcher().sink<ProjectEditionEntered>().connect<&Recorder::onEntered>(recorder);
    world.dispatcher().sink<ProjectEditionLeft>().connect<&Recorder::onLeft>(recorder);

    ProjectEditionState edition(world);
    EXPECT_FALSE(isProjectInEditionState(project));
    posted.clear();
    edition.enter(project);
    edition.enter(project);
    edition.leave(project);
    edition.leave(project);
    EXPECT_EQ(seen, (std::vector<std::optional<bool>>{true, false}));
    EXPECT_EQ(posted, std::vector<bool>{true}) << "entering an idle application changes nothing";
    // The setting lives in memory only.
    QStringList modified;
    project->modifiedDocuments(&modified);
    edition.enter(project);
    QStringList after;
    project->modifiedDocuments(&after);
    EXPECT_EQ(modified, after);
    EXPECT_FALSE(isProjectInEditionState(nullptr));
}

} // namespace
} // namespace Zdk
