#include "paintengine/renderers/EngineProgramTexts.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace Zdk::PaintEngine {
namespace {

// Every program text the engine can assemble passes the reference GLSL
// front end, stage by stage.
int validate(const QStringList& paths, QString* output)
{
    QProcess validator;
    validator.start(QString::fromUtf8(GLSLANG_VALIDATOR), paths);
    if (!validator.waitForFinished(300000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(validator.readAllStandardOutput());
    return validator.exitCode();
}

// Every program text the engine can assemble passes the reference GLSL
// front end, stage by stage. All files go to one run of the validator; when
// it fails, each text is checked alone to name the failing ones.
TEST(EngineShaderTextsTest, EveryProgramTextPassesTheReferenceValidator)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<EngineShaderText> texts = engineProgramTexts();
    const std::set<std::string> stages{"vert", "frag", "comp", "geom"};
    std::set<std::string> seen;
    QStringList paths;
    for (const EngineShaderText& text : texts) {
        ASSERT_TRUE(stages.count(text.stage)) << text.name << ": " << text.stage;
        seen.insert(text.stage);
        paths.push_back(dir.filePath(QStringLiteral("program%1.%2").arg(paths.size()).arg(QString::fromStdString(text.stage))));
        std::ofstream(paths.back().toStdString()) << text.text;
    }
    // Each kind of stage the engine uses is checked.
    EXPECT_EQ(seen, stages);
    if (validate(paths, nullptr) == 0)
        return;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        QString output;
        EXPECT_EQ(validate({paths[qsizetype(i)]}, &output), 0)
            << texts[i].name << "\n" << output.toStdString() << texts[i].text;
    }
}

} // namespace
} // namespace Zdk::PaintEngine
