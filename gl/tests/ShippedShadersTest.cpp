#include "gl/compositors/FullscreenShaders.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace Zdk::KxRenderer {
namespace {

// Every shader text the library carries passes the reference GLSL front end.
TEST(ShippedShadersTest, EveryShaderTextPassesTheReferenceValidator)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto shaders = shippedShaders();
    ASSERT_FALSE(shaders.empty());
    int index = 0;
    for (const ShippedShader& shader : shaders) {
        SCOPED_TRACE(shader.name);
        EXPECT_GT(shader.text.size(), 40u);
        const QString path = dir.filePath(QStringLiteral("shader%1.%2").arg(index++).arg(QString::fromStdString(shader.stage)));
        std::ofstream(path.toStdString()) << shader.text;
        QProcess validator;
        validator.start(QStringLiteral("glslangValidator"), {path});
        ASSERT_TRUE(validator.waitForFinished(60000));
        EXPECT_EQ(validator.exitCode(), 0) << validator.readAllStandardOutput().toStdString();
    }
}

} // namespace
} // namespace Zdk::KxRenderer
