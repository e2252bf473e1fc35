#include "gl/base/GlContextState.h"
#include "gl/base/GlDispatch.h"
#include "gl/context/QGLManager.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace Zdk {
namespace {

using namespace std::chrono_literals;

// Runs `work` on a new thread and returns after it ended.
template <class F>
void onThread(bool registered, F work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    if (registered)
        NYLpp::registerOffscreenThread(thread.get());
    thread->start();
    ASSERT_TRUE(thread->wait(30000));
}

TEST(ContextManagerTest, RegisteredThreadsGetTheirOwnContextAndStorage)
{
    std::atomic<NYLpp::ThreadLocalStorage*> first{nullptr};
    std::atomic<NYLpp::ThreadLocalStorage*> second{nullptr};
    std::atomic<bool> drew{false};
    auto work = [&](std::atomic<NYLpp::ThreadLocalStorage*>& seen) {
        NYLpp::ScopedContext scope;
        seen = &scope.storage();
        NYLpp::ScopedContext again;
        EXPECT_EQ(&again.storage(), &scope.storage()) << "one storage per thread";
        GLint framebuffer = 0;
        gl().GetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        drew = framebuffer == GLint(scope.storage().glState().framebuffer().name());
    };
    onThread(true, [&] { work(first); });
    EXPECT_TRUE(drew);
    onThread(true, [&] { work(second); });
    EXPECT_NE(first.load(), nullptr);
    EXPECT_NE(second.load(), nullptr);
}

TEST(ContextManagerTest, UnregisteredThreadIsRefusedAndLeavesNothingBehind)
{
    bool refused = false;
    bool refusedAgain = false;
    onThread(false, [&] {
        try {
            NYLpp::ScopedContext scope;
        } catch (const UnregisteredGlThread&) {
            refused = true;
        }
        try {
            NYLpp::glManager()->run([](GlContextState&) { return 0; });
        } catch (const UnregisteredGlThread&) {
            refusedAgain = true;
        }
    });
    EXPECT_TRUE(refused);
    EXPECT_TRUE(refusedAgain);
}

TEST(ContextManagerTest, RegisteringTwiceMakesOneContext)
{
    std::unique_ptr<QThread> thread(QThread::create([] {
        NYLpp::ScopedContext scope;
        (void)scope;
    }));
    auto manager = NYLpp::glManager();
    manager->registerThread(thread.get(), false);
    manager->registerThread(thread.get(), true);
    EXPECT_EQ(manager->workerThread(), thread.get());
    thread->start();
    ASSERT_TRUE(thread->wait(30000));
    manager->registerThread(nullptr, true); // forget the finished worker
}

TEST(ContextManagerTest, PostRunsOnTheWorkerOrFailsWithoutOne)
{
    auto manager = NYLpp::glManager();
    manager->registerThread(nullptr, true);
    std::future<void> orphan = manager->post([](GlContextState&) {});
    ASSERT_EQ(orphan.wait_for(0s), std::future_status::ready) << "no worker: the future fails at once";
    EXPECT_THROW(orphan.get(), std::runtime_error);

    QThread worker;
    manager->registerThread(&worker, true);
    worker.start();
    std::atomic<bool> ranThere{false};
    std::future<void> done = manager->post([&](GlContextState& state) {
        ranThere = QThread::currentThread() == &worker && state.framebuffer().name() != 0;
    });
    ASSERT_EQ(done.wait_for(30s), std::future_status::ready);
    EXPECT_NO_THROW(done.get());
    EXPECT_TRUE(ranThere);
    worker.quit();
    ASSERT_TRUE(worker.wait(30000));
    manager->registerThread(nullptr, true);
}

} // namespace
} // namespace Zdk
