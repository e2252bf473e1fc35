#pragma once
// A debug GL context made current on the test's thread, with the entry
// points loaded; tests fail on any error message of the driver.
#include "gl/base/GlBootstrap.h"
#include "gl/base/GlDebugOutput.h"
#include "gl/base/GlDispatch.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <gtest/gtest.h>

#include <memory>

namespace Zdk::Testing {

class GlContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface_ = std::make_unique<QOffscreenSurface>();
        surface_->create();
        context_ = std::make_unique<QOpenGLContext>();
        ASSERT_TRUE(context_->create());
        ASSERT_TRUE(context_->makeCurrent(surface_.get()));
        ASSERT_TRUE(context_->format().testOption(QSurfaceFormat::DebugContext));
        ASSERT_TRUE(initGlew());
        attachGlDebugOutput();
        takeGlDebugErrors();
    }

    void TearDown() override
    {
        EXPECT_EQ(takeGlDebugErrors(), std::vector<std::string>{});
        context_->doneCurrent();
    }

private:
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
};

} // namespace Zdk::Testing
