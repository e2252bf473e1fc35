#include "app/CommandLineParser.h"
#include "kxapplicationstate/RunTimeFeatures.h"
#include "testing/IsolatedHome.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Zdk;

namespace {

struct ParseCase {
    const char* name;
    QStringList arguments;
    CommandLineParser::Result result;
    QString error;
};

class CommandLineParserCases : public testing::TestWithParam<ParseCase> {
};

TEST_P(CommandLineParserCases, ProcessGivesResultAndError)
{
    CommandLineParser parser;
    QString error;
    EXPECT_EQ(parser.process(QStringList{QStringLiteral("atelion")} + GetParam().arguments, error), GetParam().result);
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineParserCases,
    testing::Values(
        ParseCase{"VersionWinsOverHelp", {"--help", "--version"}, CommandLineParser::VersionRequested, {}},
        ParseCase{"Help", {"--help"}, CommandLineParser::HelpRequested, {}},
        ParseCase{"TwoProjects", {"a.wmr", "b.wmr"}, CommandLineParser::Invalid, "Can only specify one project path!"},
        ParseCase{"MissingMesh", {"--mesh", "/nonexistent/robot.fbx"}, CommandLineParser::Invalid,
                  "Mesh path doesn't exists!"},
        ParseCase{"UnknownOption", {"--no-such-option"}, CommandLineParser::Invalid, "Unknown option 'no-such-option'."},
        ParseCase{"SingleDashIsLong", {"-debug"}, CommandLineParser::Continue, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineParser, SingleDashOptionEnablesDebug)
{
    CommandLineParser parser;
    QString error;
    ASSERT_EQ(parser.process({QStringLiteral("atelion"), QStringLiteral("-debug")}, error), CommandLineParser::Continue);
    EXPECT_TRUE(parser.isDebug());
    EXPECT_TRUE(isRunTimeFeatureEnabled(DebugMode));
}

TEST(CommandLineParser, VramBudgetPrefersOptionThenEnvironment)
{
    struct Case {
        const char* option;
        const char* environment;
        unsigned expected;
    };
    for (const Case& c : {Case{"lots", "2048", 2048}, Case{"1024", "4096", 1024}, Case{"0", "x", 0}}) {
        qputenv("MATTRA_TINTOR_VRAM_BUDGET", c.environment);
        CommandLineParser parser;
        QString error;
        ASSERT_EQ(parser.process({QStringLiteral("atelion"), QStringLiteral("--vram-budget"), QString::fromLatin1(c.option)},
                                 error),
                  CommandLineParser::Continue);
        EXPECT_EQ(vramBudgetOverride(), c.expected) << c.option << " / " << c.environment;
    }
    qunsetenv("MATTRA_TINTOR_VRAM_BUDGET");
}

TEST(CommandLineParser, EmptySkipVariableStillTurnsUpdateCheckOff)
{
    qputenv("ZDK_TINTOR_SKIP_CHECK_FOR_UPDATES", "");
    CommandLineParser parser;
    QString error;
    parser.process({QStringLiteral("atelion")}, error);
    EXPECT_FALSE(isRunTimeFeatureEnabled(VersionChecking));
    qunsetenv("ZDK_TINTOR_SKIP_CHECK_FOR_UPDATES");
}

TEST(CommandLineParser, MissingSecondMeshMapIsNamed)
{
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("ao.png"));
    const QString third = folder.filePath(QStringLiteral("normal.png"));
    for (const QString& path : {first, third}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString missing = folder.filePath(QStringLiteral("missing.png"));
    CommandLineParser parser;
    QString error;
    EXPECT_EQ(parser.process({QStringLiteral("atelion"), QStringLiteral("--mesh-map"), first, QStringLiteral("--mesh-map"),
                              missing, QStringLiteral("--mesh-map"), third},
                             error),
              CommandLineParser::Invalid);
    EXPECT_EQ(error, QStringLiteral("The map %1 doesn't exist!").arg(missing));
}

TEST(CommandLineParser, HelpListsOnlyPublicOptions)
{
    CommandLineParser parser;
    const QString help = parser.helpText();
    for (const char* shown : {"--mesh", "--mesh-map", "--split-by-udim", "--export-path", "--disable-version-checking",
                              "--vram-budget", "--help", "--version", "projectPath"})
        EXPECT_TRUE(help.contains(QLatin1String(shown))) << shown;
    for (const char* hidden : {"--test", "--debug", "--disable-python", "--feature-paint8k"})
        EXPECT_FALSE(help.contains(QLatin1String(hidden) + QLatin1Char(' '))) << hidden;
}

struct BoxRecord {
    QString objectName;
    QString text;
};

TEST(CommandLineParser, ErrorBoxEscapesArgumentValuesAndExitsWithOne)
{
    CommandLineParser parser;
    auto record = std::make_shared<BoxRecord>();
    QTimer::singleShot(50, [record] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            record->objectName = box->objectName();
            record->text = box->text();
            box->done(QMessageBox::Ok);
        }
    });
    EXPECT_FALSE(runCommandLineParser(parser, {QStringLiteral("atelion"), QStringLiteral("--mesh-map"),
                                               QStringLiteral("<b>x</b>.png")}));
    EXPECT_EQ(parser.exitCode(), 1);
    EXPECT_EQ(record->objectName, QStringLiteral("command_line_parser_error_message_box"));
    EXPECT_TRUE(record->text.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;.png"))) << record->text.toStdString();
    EXPECT_FALSE(record->text.contains(QStringLiteral("<b>x</b>")));
}

TEST(CommandLineParser, VersionBoxExitsWithZero)
{
    CommandLineParser parser;
    auto record = std::make_shared<BoxRecord>();
    QTimer::singleShot(50, [record] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            record->objectName = box->objectName();
            record->text = box->text();
            box->done(QMessageBox::Ok);
        }
    });
    EXPECT_FALSE(runCommandLineParser(parser, {QStringLiteral("atelion"), QStringLiteral("--version")}));
    EXPECT_EQ(parser.exitCode(), 0);
    EXPECT_EQ(record->objectName, QStringLiteral("command_line_parser_version_message_box"));
    EXPECT_TRUE(record->text.startsWith(QStringLiteral("Mattra 3D Tintor 9.0.0")));
}

TEST(CommandLineParser, MeshFormatsText)
{
    EXPECT_EQ(supportedMeshFormatsText(), QStringLiteral("*.fbx *.abc *.obj *.dae *.ply *.gltf *.glb *.usd *.usda *.usdc "
                                                         "and *.usdz"));
}

} // namespace
