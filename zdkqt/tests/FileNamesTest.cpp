#include "zdkqt/FileNames.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void touch(const QTemporaryDir& dir, const QString& name)
{
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(FileNames, CleaningLevelsAreCumulative)
{
    struct Case {
        const char* input;
        int level;
        const char* expected;
    };
    const Case cases[] = {
        {"a/b:c*d", 0, "a/b:c-d"},
        {"a/b:c*d", 1, "a/b-c-d"},
        {"a/b:c*d", 2, "a-b-c-d"},
        {"a/b:c*d", 7, "a-b-c-d"},
        {"a/b:c*d", -3, "a/b:c-d"},
        {R"(x\y#z)", 2, "x-y-z"},
        {R"(x\y#z)", 1, R"(x\y#z)"},
        {R"(a<>"|?b)", 0, "a-b"},
        {"plain", 2, "plain"},
    };
    for (const Case& c : cases) {
        QString name = QString::fromLatin1(c.input);
        Zdk::replaceInvalidFileNameCharacters(name, c.level, QStringLiteral("-"));
        EXPECT_EQ(name, QString::fromLatin1(c.expected)) << c.input << " level " << c.level;
    }
}

TEST(FileNames, AllowedExpressionMatchesRunsBetweenRefusedCharacters)
{
    const QRegularExpression allowed = Zdk::allowedFileNameRegularExpression(1);
    EXPECT_EQ(allowed.match(QStringLiteral("abc")).captured(0), QStringLiteral("abc"));
    QStringList runs;
    for (auto it = allowed.globalMatch(QStringLiteral("ab:c")); it.hasNext();)
        runs << it.next().captured(0);
    EXPECT_EQ(runs, (QStringList{QStringLiteral("ab"), QStringLiteral("c")}));
    EXPECT_EQ(Zdk::allowedFileNameRegularExpression(0).match(QStringLiteral("ab:c")).captured(0),
              QStringLiteral("ab:c"));
}

TEST(FileNames, UniqueNameCountsPastTakenNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    EXPECT_EQ(Zdk::uniqueFileName(QStringLiteral("report"), QStringLiteral("png"), folder), QStringLiteral("report.png"));
    touch(dir, QStringLiteral("report.png"));
    touch(dir, QStringLiteral("report_1.png"));
    EXPECT_EQ(Zdk::uniqueFileName(QStringLiteral("report"), QStringLiteral("png"), folder), QStringLiteral("report_2.png"));
    EXPECT_EQ(Zdk::uniqueFileName(folder, QStringLiteral("report"), QStringLiteral("png")), QStringLiteral("report_2.png"));
}

TEST(FileNames, UniqueNameContinuesFromTheNamesOwnNumber)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    EXPECT_EQ(Zdk::uniqueFileName(QStringLiteral("report_7"), QStringLiteral("png"), folder), QStringLiteral("report_7.png"));
    touch(dir, QStringLiteral("report_7.png"));
    EXPECT_EQ(Zdk::uniqueFileName(QStringLiteral("report_7"), QStringLiteral("png"), folder), QStringLiteral("report_8.png"));

    // A number too large to count from stays part of the name.
    const QString huge = QStringLiteral("shot_99999999999999999999999");
    touch(dir, huge);
    EXPECT_EQ(Zdk::uniqueFileName(huge, QString(), folder), huge + QStringLiteral("_1"));
}

TEST(FileNames, UniqueNameCleansEveryRefusedRunToOneUnderscore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    EXPECT_EQ(Zdk::uniqueFileName(QStringLiteral("a:b?c"), QString(), folder), QStringLiteral("a_b_c"));
    EXPECT_EQ(Zdk::uniqueFileName(QStringLiteral("a<>b"), QString(), folder), QStringLiteral("a_b"));
    EXPECT_EQ(Zdk::uniqueFileName(QStringLiteral("../../etc/passwd"), QString(), folder), QStringLiteral(".._.._etc_passwd"));
}
