#include "app/ProxyStyle.h"
#include "app/StartupReports.h"
#include "app/StatusLogger.h"
#include "app/TemporaryFolderCleanup.h"
#include "testing/IsolatedHome.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Zdk;

namespace {

TEST(TemporaryFolderCleanup, RemovesOwnEntriesByNameAndNeverFollowsLinks)
{
    QTemporaryDir temp;
    QTemporaryDir outside;
    const QDir folder(temp.path());
    const QString keptFile = outside.filePath(QStringLiteral("precious.txt"));
    QFile(keptFile).open(QIODevice::WriteOnly);
    QDir(temp.path()).mkpath(QStringLiteral("atelion-run/inner"));
    QFile(folder.filePath(QStringLiteral("atelion.tmp"))).open(QIODevice::WriteOnly);
    QFile(folder.filePath(QStringLiteral("other.tmp"))).open(QIODevice::WriteOnly);
    ASSERT_EQ(::symlink(outside.path().toLocal8Bit().constData(),
                        folder.filePath(QStringLiteral("atelion-link")).toLocal8Bit().constData()),
              0);
    EXPECT_EQ(removeOwnedEntriesWithPrefix(folder, QStringLiteral("atelion")), 3);
    EXPECT_FALSE(folder.exists(QStringLiteral("atelion-run")));
    EXPECT_FALSE(folder.exists(QStringLiteral("atelion.tmp")));
    EXPECT_TRUE(folder.exists(QStringLiteral("other.tmp")));
    EXPECT_TRUE(QFile::exists(keptFile)); // the link went, its target stayed
}

TEST(TranslateLinearGradient, RewritesShortNotationOnly)
{
    const std::pair<QString, QString> cases[] = {
        {"background: qlineargradient(top bottom, #333 0%, #1a1a1a 100%);",
         "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #333, stop:1 #1a1a1a);"},
        {"  background-color: qlineargradient(right left, #fff 33%, #000 150%);",
         "background-color: qlineargradient(x1:1, y1:0, x2:0, y2:0, stop:0.33 #fff, stop:1.5 #000);"},
        {"background: qlineargradient(bottom top, #abc 5%);", "background: qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0.05 #abc);"},
        {"BACKGROUND: qlineargradient(top bottom, #333 0%);", "BACKGROUND: qlineargradient(top bottom, #333 0%);"},
        {"background: qlineargradient(top bottom, red 0%);", "background: qlineargradient(top bottom, red 0%);"},
        {"background: qlineargradient(top bottom, #333 0%); x", "background: qlineargradient(top bottom, #333 0%); x"},
    };
    for (const auto& [input, expected] : cases) {
        QString line = input;
        translateLinearGradient(line);
        EXPECT_EQ(line, expected) << input.toStdString();
    }
}

class PixelMetricSeven : public ApplicationProxyStyle {
public:
    using ApplicationProxyStyle::ApplicationProxyStyle;
    bool pixelMetric(int& result, QStyle::PixelMetric, const QStyleOption*, const QWidget*) override
    {
        result = 7;
        return true;
    }
};

TEST(ProxyStyle, ExtensionAppliesOnlyWhileAttached)
{
    ProxyStyle style(nullptr);
    const int normal = style.pixelMetric(QStyle::PM_ButtonMargin);
    {
        PixelMetricSeven extension(&style);
        EXPECT_EQ(style.pixelMetric(QStyle::PM_ButtonMargin), 7);
    }
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ButtonMargin), normal);
}

TEST(StatusLogger, ShowsUsageAndWarnsOnLowSpaceIncludingEmptyDisks)
{
    constexpr std::int64_t GiB = std::int64_t(1) << 30;
    EXPECT_EQ(StatusLogger::usageText(1023, 2 * GiB), QStringLiteral("1.00 KB/2.00 GB"));
    StatusLogger logger;
    logger.updateDisplay(QStringLiteral("Cache Disk Usage"), 992, 1000);
    EXPECT_EQ(logger.percentageLabel()->text(), QStringLiteral("100%"));
    logger.updateDisplay(QStringLiteral("Cache Disk Usage"), 10 * GiB, 15 * GiB);
    EXPECT_FALSE(logger.titleLabel()->property("CacheWarning").toBool()); // exactly 5 GiB free is enough
    logger.updateDisplay(QStringLiteral("Cache Disk Usage"), 11 * GiB, 15 * GiB);
    EXPECT_TRUE(logger.titleLabel()->property("CacheWarning").toBool());
    logger.updateDisplay(QStringLiteral("Cache Disk Usage"), 0, 0); // a disk that reports no size
    EXPECT_EQ(logger.percentageLabel()->text(), QStringLiteral("-"));
}

TEST(StartupReports, TextsAndBudgets)
{
    EXPECT_EQ(environmentReport("Python environment:\n", {{"PYTHONHOME", "/usr"}, {"a-key-of-25-characters-xx", "v"}}),
              QStringLiteral("Python environment:\nPYTHONHOME          : /usr\na-key-of-25-characters-xx: v\n"));
    char program[] = "atelion";
    char first[] = "--test";
    char second[] = "my project.wmr";
    char* argv[] = {program, first, second};
    EXPECT_EQ(commandLineText(3, argv), QStringLiteral("--test,my project.wmr"));
    constexpr std::uint64_t GiB = std::uint64_t(1) << 30;
    EXPECT_EQ(loaderCacheBudget(8 * GiB - 1), GiB);
    EXPECT_EQ(loaderCacheBudget(16 * GiB), 2 * GiB);
    EXPECT_TRUE(pagingFileWarning(16 * GiB, QStringLiteral("16384 MB")).isEmpty());
    EXPECT_FALSE(pagingFileWarning(16 * GiB - (1u << 20), QStringLiteral("16383 MB")).isEmpty());
    EXPECT_TRUE(pagingFileWarning(0, QStringLiteral("RAM swap disabled")).contains(QStringLiteral("RAM swap disabled")));
    EXPECT_TRUE(pagingFileWarning(~std::uint64_t(0), QStringLiteral("Not bounded")).isEmpty());
}

} // namespace
