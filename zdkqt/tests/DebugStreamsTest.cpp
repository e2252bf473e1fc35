#include "zdkqt/DebugStreams.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::pair<QtMsgType, QString>> captured;

void capture(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    captured.emplace_back(type, text);
}

struct CaptureMessages {
    CaptureMessages() { captured.clear(); previous = qInstallMessageHandler(capture); }
    ~CaptureMessages() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

} // namespace

TEST(DebugStreams, PrefixCarriesLevelAndChannelAndQtSpacing)
{
    CaptureMessages guard;
    Zdk::dbgWarning(QStringLiteral("UrlConversion")) << "No conversion" << QStringLiteral("x");
    Zdk::dbgError(QStringLiteral("Io")) << 3;
    Zdk::dbgInfo(QStringLiteral("Ch"));
    ASSERT_EQ(captured.size(), 3u);
    EXPECT_EQ(captured[0].first, QtWarningMsg);
    EXPECT_EQ(captured[0].second, QStringLiteral("[DBG WARNING][UrlConversion] No conversion \"x\""));
    EXPECT_EQ(captured[1].first, QtCriticalMsg);
    EXPECT_EQ(captured[1].second, QStringLiteral("[DBG ERROR][Io] 3"));
    EXPECT_EQ(captured[2].first, QtDebugMsg);
    EXPECT_EQ(captured[2].second, QStringLiteral("[DBG INFO][Ch]"));
}

TEST(DebugStreams, MakeLogChannelKeepsTheText)
{
    EXPECT_EQ(Zdk::makeLogChannel("Signal Slot"), QStringLiteral("Signal Slot"));
    EXPECT_TRUE(Zdk::makeLogChannel(nullptr).isEmpty());
}
