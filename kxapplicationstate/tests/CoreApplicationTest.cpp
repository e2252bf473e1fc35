#include "ecs/World.h"
#include "kxapplicationstate/ApplicationLog.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/KxPaintProject.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zdk {
namespace {

// Records the core application's signals and the world's events in one list.
class CoreApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        core = std::make_unique<KxCoreApplication_>(&world);
        auto& dispatcher = world.dispatcher();
        dispatcher.sink<KxProjectAboutToLoad>().connect<&CoreApplication::onAboutToLoad>(*this);
        dispatcher.sink<KxProjectLoaded>().connect<&CoreApplication::onLoaded>(*this);
        dispatcher.sink<KxProjectAboutToClose>().connect<&CoreApplication::onAboutToClose>(*this);
        dispatcher.sink<KxProjectClosed>().connect<&CoreApplication::onClosed>(*this);
        dispatcher.sink<tintor_busy>().connect<&CoreApplication::onBusy>(*this);
        QObject::connect(core.get(), &KxCoreApplication_::projectOpened, core.get(),
                         [this](int flags, const QString&) { log.push_back("projectOpened " + std::to_string(flags)); });
        QObject::connect(core.get(), &KxCoreApplication_::projectAboutToLock, core.get(),
                         [this] { log.push_back("projectAboutToLock"); });
        QObject::connect(core.get(), &KxCoreApplication_::projectAboutToClose, core.get(),
                         [this] { log.push_back("projectAboutToClose"); });
        previousSink = AppLog::setSink([this](AppLog::Severity, const QString&, const QString& message) {
            messages.append(message);
        });
    }
    void TearDown() override
    {
        core.reset();
        AppLog::setSink(previousSink);
    }

    void onAboutToLoad(KxProjectAboutToLoad& e) { log.push_back("KxProjectAboutToLoad " + std::to_string(e.flags)); }
    void onLoaded(KxProjectLoaded& e) { log.push_back("KxProjectLoaded " + std::to_string(e.flags)); }
    void onAboutToClose(KxProjectAboutToClose&)
    {
        log.push_back(core->project() != nullptr ? "KxProjectAboutToClose with project" : "KxProjectAboutToClose");
    }
    void onClosed(KxProjectClosed&)
    {
        const bool closed = core->project() == nullptr && core->state() == KxCoreApplication_::PROJECT_CLOSED;
        log.push_back(closed ? "KxProjectClosed" : "KxProjectClosed too early");
    }
    void onBusy(tintor_busy& e) { log.push_back(e.busy ? "busy" : "idle"); }

    ecs::World world;
    std::unique_ptr<KxCoreApplication_> core;
    std::vector<std::string> log;
    QStringList messages;
    AppLog::Sink previousSink;
};

TEST_F(CoreApplication, ProjectIsClosedOnlyOnceLocked)
{
    EXPECT_FALSE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
    EXPECT_TRUE(messages.isEmpty()) << "a closed state refuses silently";

    ASSERT_TRUE(core->newProject());
    EXPECT_FALSE(core->doAction(KxCoreApplication_::CLOSE_PROJECT));
    EXPECT_EQ(messages, QStringList{"Unexpected transition"});
    EXPECT_NE(core->project(), nullptr);

    EXPECT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
    EXPECT_FALSE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
    EXPECT_TRUE(core->doAction(KxCoreApplication_::CLOSE_PROJECT));
    EXPECT_EQ(core->state(), KxCoreApplication_::PROJECT_CLOSED);
    EXPECT_EQ(log, (std::vector<std::string>{"KxProjectAboutToLoad 0", "projectOpened 0", "KxProjectLoaded 0",
                                             "projectAboutToLock", "projectAboutToClose",
                                             "KxProjectAboutToClose with project", "KxProjectClosed"}));
}

TEST_F(CoreApplication, OpeningAMissingFileFailsWithoutAnyEvent)
{
    EXPECT_FALSE(core->openProject(QStringLiteral("/nonexistent/robot.wmr")));
    EXPECT_EQ(core->project(), nullptr);
    EXPECT_EQ(core->state(), KxCoreApplication_::PROJECT_CLOSED);
    EXPECT_TRUE(log.empty());
}

TEST_F(CoreApplication, ClosingResetsLoadingOptions)
{
    ProjectLoadingOptions options;
    options.default_texture_resolution = 11;
    core->setCreationSettings(options);
    ASSERT_TRUE(core->newProject());
    EXPECT_EQ(core->project()->loadingOptions()->default_texture_resolution, 11);
    ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
    ASSERT_TRUE(core->doAction(KxCoreApplication_::CLOSE_PROJECT));
    EXPECT_EQ(core->creationSettings(), ProjectLoadingOptions{});
}

TEST_F(CoreApplication, StopRequestClosesLoadedProjectThenQuits)
{
    ASSERT_TRUE(core->newProject());
    log.clear();
    core->requestApplicationStop();
    EXPECT_TRUE(core->isStopRequested());
    EXPECT_EQ(core->project(), nullptr);
    EXPECT_EQ(log.front(), "projectAboutToLock");
    QCoreApplication::processEvents(); // the queued main-loop start is suppressed
    EXPECT_EQ(core->applicationStage(), KxCoreApplication_::STAGE_NOT_STARTED);
}

TEST(TintorBusy, PostsOnlyWhenTheFlagChanges)
{
    ecs::World world;
    std::vector<bool> posted;
    struct Listener {
        std::vector<bool>* posted;
        void on(tintor_busy& e) { posted->push_back(e.busy); }
    } listener{&posted};
    world.dispatcher().sink<tintor_busy>().connect<&Listener::on>(listener);

    EXPECT_FALSE(isTintorBusy(world));
    setTintorBusy(world, false);
    setTintorBusy(world, true);
    setTintorBusy(world, true);
    EXPECT_TRUE(isTintorBusy(world));
    setTintorBusy(world, false);
    EXPECT_EQ(posted, (std::vector<bool>{true, false}));
}

TEST(ProjectLoadingOptionsMerge, TemplateNeverSetsPhysicalSizeDefault)
{
    ProjectLoadingOptions target;
    target.export_path = QUrl::fromLocalFile("/exports");
    ProjectLoadingOptions fromTemplate;
    fromTemplate.physical_size_default = true;
    fromTemplate.default_texture_resolution = 12;
    mergeTemplateOptions(target, fromTemplate);
    EXPECT_FALSE(target.physical_size_default);
    EXPECT_EQ(target.default_texture_resolution, 12);
    EXPECT_EQ(target.export_path, QUrl::fromLocalFile("/exports"));
    const ProjectLoadingOptions before = target;
    mergeTemplateOptions(target, ProjectLoadingOptions{});
    EXPECT_EQ(target, before);
}

} // namespace
} // namespace Zdk
