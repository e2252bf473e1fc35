// JavaScript evaluation for the Python API through the QML plug-in host.
#include "app/PythonJsEvaluator.h"
#include "app/Startup.h"
#include "app/seams/JsPlugins.h"
#include "testing/IsolatedHome.h"

#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace Zdk;

namespace {

class PythonJsEvaluatorTest : public testing::Test {
protected:
    void SetUp() override { registerApplicationResources(); }
    Plugins plugins;
};

TEST_F(PythonJsEvaluatorTest, ScriptResultsComeBackAsJsonAndThrownErrorsAsText)
{
    PythonJsEvaluator evaluator(plugins);
    const struct {
        const char* script;
        const char* result;
    } cases[] = {
        {"1 + 2", "3"},
        {"var answer = {name: 'robot', sizes: [1, 2]}; answer", "{\"name\":\"robot\",\"sizes\":[1,2]}"},
        {"'text'", "\"text\""},
        {"undefined", "null"},
        {"(function () {})", "null"},
    };
    for (const auto& c : cases) {
        const auto result = evaluator.evaluate(c.script);
        ASSERT_TRUE(result.has_value()) << c.script << ": " << qPrintable(result.error());
        EXPECT_EQ(*result, QByteArray(c.result)) << c.script;
    }
    const auto thrown = evaluator.evaluate("throw new Error('broken')");
    ASSERT_FALSE(thrown.has_value());
    EXPECT_EQ(thrown.error(), QStringLiteral("Error: broken"));
    const auto syntax = evaluator.evaluate("1 +");
    ASSERT_FALSE(syntax.has_value());
    EXPECT_TRUE(syntax.error().startsWith(QStringLiteral("SyntaxError"))) << qPrintable(syntax.error());
}

TEST_F(PythonJsEvaluatorTest, EvaluatorIsTheProcessWideOneOnlyWhileItLives)
{
    EXPECT_EQ(python_api::jsEvaluator(), nullptr);
    {
        PythonJsEvaluator evaluator(plugins);
        EXPECT_EQ(python_api::jsEvaluator(), &evaluator);
        EXPECT_EQ(python_api::jsEvaluator()->evaluate("[1]").value_or("failed"), QByteArray("[1]"));
    }
    EXPECT_EQ(python_api::jsEvaluator(), nullptr);
}

TEST_F(PythonJsEvaluatorTest, MissingOrUnloadedPluginAnswersWithAnErrorText)
{
    EXPECT_EQ(plugins.evaluate(nullptr, "1").error(), QStringLiteral("Invalid plugin id"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("broken.qml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not QML");
    file.close();
    JsPlugin* broken = plugins.load(QUrl::fromLocalFile(path), QStringLiteral("broken"));
    EXPECT_EQ(plugins.evaluate(broken, "1").error(), QStringLiteral("Plugin broken is not loaded"));

    PythonJsEvaluator evaluator(plugins);
    ASSERT_TRUE(evaluator.evaluate("1").has_value());
}

} // namespace
