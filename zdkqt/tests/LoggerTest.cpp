#include "zdkqt/Logger.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using Zdk::Logger;

namespace {

using Delivery = std::tuple<Logger::LogSeverity, std::string, std::string>;

Logger::Callback recordInto(std::vector<Delivery>& out)
{
    return [&out](Logger::LogSeverity severity, const std::string& context, const std::string& text) {
        out.emplace_back(severity, context, text);
    };
}

} // namespace

// Messages written before a callback exists are dropped, not kept for it.
TEST(Logger, MessagesWithoutCallbackAreDroppedNotDeliveredLater)
{
    std::vector<Delivery> got;
    Logger logger;
    logger.warning("ctx") << "lost " << 42;
    logger.setCallback(recordInto(got));
    logger.info("ctx") << "kept";
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], Delivery(Logger::Info, "ctx", "kept"));
}

TEST(Logger, StreamedPiecesArriveAsOneMessage)
{
    std::vector<Delivery> got;
    Logger logger;
    logger.setCallback(recordInto(got));
    logger.warning("ctx") << "a" << 1 << "b";
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], Delivery(Logger::Warning, "ctx", "a1b"));
}

TEST(Logger, EmptyMessageIsNotDelivered)
{
    std::vector<Delivery> got;
    Logger logger;
    logger.setCallback(recordInto(got));
    { auto stream = logger.error(""); }
    EXPECT_TRUE(got.empty());
}

TEST(Logger, LiveStreamKeepsTheCallbackItWasMadeWith)
{
    std::vector<Delivery> first, second;
    Logger logger;
    logger.setCallback(recordInto(first));
    {
        auto stream = logger.info("c");
        logger.setCallback(recordInto(second));
        stream << "x";
    }
    EXPECT_EQ(first.size(), 1u);
    EXPECT_TRUE(second.empty());
}

TEST(Logger, MovedStreamDeliversOnce)
{
    std::vector<Delivery> got;
    Logger logger;
    logger.setCallback(recordInto(got));
    {
        auto a = logger.error("c");
        a << "moved";
        Zdk::StreamLogger b(std::move(a));
        b << " on";
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::get<2>(got[0]), "moved on");
    EXPECT_EQ(std::get<0>(got[0]), Logger::Error);
}
