#include "uvsdk/report/ProgressNode.h"
#include "uvsdk/report/Reporter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using unwrap::ProgressNode;
using unwrap::Reporter;

namespace {

struct Recorder
{
    std::vector<std::pair<int32_t, float>> progress;
    std::vector<int32_t> messages;
    int32_t stopOnMessageKind = -1;

    static int32_t onProgress(int32_t stage, float fraction, void* self)
    {
        static_cast<Recorder*>(self)->progress.emplace_back(stage, fraction);
        return 0;
    }
    static int32_t onMessage(int32_t kind, const void*, void* self)
    {
        auto* recorder = static_cast<Recorder*>(self);
        recorder->messages.push_back(kind);
        return kind == recorder->stopOnMessageKind ? 1 : 0;
    }
};

} // namespace

TEST(ProgressReporting, StagesSplitTheOverallFractionByTheirWeights)
{
    Recorder recorder;
    Reporter reporter(&Recorder::onMessage, &Recorder::onProgress, &recorder);
    {
        ProgressNode top(reporter);
        top.advance(); // preparation done
        {
            ProgressNode seaming(top, 2);
            seaming.advance();
            seaming.advance(); // last step: nothing reported
        }
        {
            ProgressNode parameterization(top, 1);
            { ProgressNode chart(parameterization, 4); chart.advance(); }
        }
        {
            ProgressNode packing(top, 3);
            packing.advance();
            packing.advance();
            packing.advance();
        }
    }
    const std::vector<std::pair<int32_t, float>> expected = {
        {0, 0.0f}, {1, 0.05f}, {1, 0.25f}, {2, 0.45f}, {2, 0.45f + 0.3f * 0.25f}, {3, 0.75f},
        {3, 0.75f + 0.25f / 3.0f}, {3, 0.75f + 0.25f * 2.0f / 3.0f}};
    ASSERT_EQ(recorder.progress.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(recorder.progress[k].first, expected[k].first);
        EXPECT_FLOAT_EQ(recorder.progress[k].second, expected[k].second);
        if (k > 0) {
            EXPECT_GE(recorder.progress[k].second, recorder.progress[k - 1].second) << "progress never decreases";
        }
    }
}

TEST(ProgressReporting, CompleteReportsTheEndWithoutChangingTheStage)
{
    Recorder recorder;
    Reporter reporter(nullptr, &Recorder::onProgress, &recorder);
    ProgressNode top(reporter);
    top.complete();
    ASSERT_EQ(recorder.progress.size(), 2u);
    EXPECT_EQ(recorder.progress.back(), std::make_pair(0, 1.0f));

    ProgressNode fresh(reporter);
    ProgressNode empty(fresh, 0);
    EXPECT_EQ(empty.fraction(), 0.0f) << "an empty level divides nothing by zero";
}

TEST(ProgressReporting, ACallbackAnsweringNonzeroCancelsForGood)
{
    Recorder recorder;
    recorder.stopOnMessageKind = PLESSA_UNWRAP_MESH_INFO;
    Reporter reporter(&Recorder::onMessage, nullptr, &recorder);
    const plessa_unwrap_mesh_info info{nullptr, 0};
    reporter.meshInfo(info);
    EXPECT_TRUE(reporter.isCancelled());
    reporter.meshInfo(info);
    reporter.error("stopped");
    EXPECT_EQ(recorder.messages, (std::vector<int32_t>{0, 0, 7})) << "messages still reach the caller";
    EXPECT_TRUE(reporter.isCancelled());

    Reporter silent(nullptr, nullptr, nullptr);
    ProgressNode top(silent);
    top.advance();
    EXPECT_FALSE(top.isCancelled());
}
