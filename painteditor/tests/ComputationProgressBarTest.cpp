#include "painteditor/src/widgets/ComputationProgressBar.h"

#include "kxapplicationstate/ApplicationSerialQueue.h"
#include "painteditor/seams/PaintViewerCore.h"

#include <QProgressBar>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Zdk {
namespace {

class ComputationProgressBarTest : public ::testing::Test {
protected:
    ComputationProgressBarTest() { progressBar.connectEngine(&engine); }

    // Announces a process on the queue as the queue does before running it.
    ProgressSource startProcess()
    {
        ProgressSource source(std::make_shared<ProgressSharedState>());
        emit queue.processAboutToStart("bake", std::stop_source(), source);
        source.startProcess(QString(), 4);
        return source;
    }

    QProgressBar* bar() const { return progressBar.widget(); }

    ApplicationSerialQueue queue;
    PaintViewerCore engine;
    ComputationProgressBar progressBar{&queue};
};

TEST_F(ComputationProgressBarTest, StartsIdleAndEmpty)
{
    EXPECT_EQ(progressBar.mode(), ComputationProgressBar::Idle);
    EXPECT_EQ(bar()->maximum(), 1000);
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_FALSE(bar()->isTextVisible());
    EXPECT_EQ(bar()->maximumHeight(), 8);
}

TEST_F(ComputationProgressBarTest, EngineProgressIsShownPerThousandRoundedToNearest)
{
    struct Case {
        float progress;
        int value;
        ComputationProgressBar::Mode mode;
    };
    for (const Case& c : {Case{0.25f, 250, ComputationProgressBar::EngineComputation},
                          Case{0.2506f, 251, ComputationProgressBar::EngineComputation},
                          Case{1.0f, 1000, ComputationProgressBar::EngineComputation},
                          Case{0.0f, 0, ComputationProgressBar::Idle}}) {
        emit engine.computationProgress(c.progress);
        EXPECT_EQ(bar()->maximum(), 1000) << c.progress;
        EXPECT_EQ(bar()->value(), c.value) << c.progress;
        EXPECT_EQ(progressBar.mode(), c.mode) << c.progress;
    }
}

TEST_F(ComputationProgressBarTest, NegativeOrNanEngineProgressShowsTheBusyDisplay)
{
    for (const float progress : {-1.0f, std::nanf("")}) {
        emit engine.computationProgress(0.5f);
        emit engine.computationProgress(progress);
        EXPECT_EQ(bar()->maximum(), 0);
        EXPECT_EQ(progressBar.mode(), ComputationProgressBar::EngineComputation);
    }
}

TEST_F(ComputationProgressBarTest, RunningProcessTakesPrecedenceOverTheEngine)
{
    emit engine.computationProgress(0.7f);
    const ProgressSource process = startProcess();
    EXPECT_EQ(progressBar.mode(), ComputationProgressBar::SerialProcess);
    EXPECT_EQ(bar()->value(), 0);

    process.updateProgress(QString(), 1);
    EXPECT_EQ(bar()->value(), 250);
    emit engine.computationProgress(0.9f);
    emit engine.computationProgress(-1.0f);
    EXPECT_EQ(bar()->value(), 250);
    EXPECT_EQ(bar()->maximum(), 1000);

    process.endProcess(QString(), ProcessState::Failed);
    EXPECT_EQ(progressBar.mode(), ComputationProgressBar::Idle);
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_EQ(bar()->maximum(), 1000);

    emit engine.computationProgress(0.4f);
    EXPECT_EQ(bar()->value(), 400);
}

TEST_F(ComputationProgressBarTest, ProcessOfUnknownLengthIsBusy)
{
    ProgressSource source(std::make_shared<ProgressSharedState>());
    emit queue.processAboutToStart("scene", std::stop_source(), source);
    source.startProcess(QString(), -1);
    EXPECT_EQ(progressBar.mode(), ComputationProgressBar::SerialProcess);
    EXPECT_EQ(bar()->maximum(), 0);
}

TEST_F(ComputationProgressBarTest, NamedStepsOfAProcessAreIgnored)
{
    const ProgressSource process = startProcess();
    process.updateProgress(QString(), 2);
    ASSERT_EQ(bar()->value(), 500);
    emit process.state()->progressChanged(QStringLiteral("sub-step"), 0.9);
    emit process.state()->processStateChanged(QStringLiteral("sub-step"), ProcessState::Successed);
    EXPECT_EQ(bar()->value(), 500);
    EXPECT_EQ(progressBar.mode(), ComputationProgressBar::SerialProcess);
}

TEST(ComputationProgressBar, OutlivesItsDeletedBar)
{
    PaintViewerCore engine;
    ComputationProgressBar progressBar(nullptr);
    progressBar.connectEngine(&engine);
    delete progressBar.widget();
    emit engine.computationProgress(0.5f);
    EXPECT_EQ(progressBar.widget(), nullptr);
}

} // namespace
} // namespace Zdk
