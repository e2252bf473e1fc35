#include "gl/base/GlCallRecorder.h"
#include "gl/base/GlFramebuffer.h"
#include "gl/tests/GlTestContext.h"

namespace Zdk {
namespace {

using Calls = std::vector<std::string>;

class GlFramebufferTest : public Testing::GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        framebuffer_ = std::make_unique<GlFramebuffer>();
        binding_ = std::make_unique<GlFramebufferBinding>(*framebuffer_);
        for (auto& t : textures_) {
            gl().GenTextures(1, &t.name);
            t.desc = {1000, 600, GlTextureImmutable | GlTextureMipmapped, GL_RGBA8};
            t.allocate(nullptr);
        }
        gl().GenTextures(1, &depth_.name);
        depth_.desc = {1000, 600, GlTextureImmutable, GL_DEPTH_COMPONENT32F};
        depth_.allocate(nullptr);
    }
    void TearDown() override
    {
        binding_.reset();
        const std::uint32_t name = framebuffer_->name();
        gl().BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl().DeleteFramebuffers(1, &name);
        for (auto& t : textures_)
            gl().DeleteTextures(1, &t.name);
        gl().DeleteTextures(1, &depth_.name);
        GlContextTest::TearDown();
    }

    std::unique_ptr<GlFramebuffer> framebuffer_;
    std::unique_ptr<GlFramebufferBinding> binding_;
    std::array<GlTexture, 5> textures_{};
    GlTexture depth_{};
};

std::string attach(GLenum point, std::uint32_t name, std::uint32_t level)
{
    return glCall("glFramebufferTexture2D", GL_FRAMEBUFFER, point, GL_TEXTURE_2D, name, level);
}

// The draw-buffer counts a recorded sequence set (the list pointer varies).
std::vector<int> drawBufferCounts(const GlCallRecorder& recorder)
{
    std::vector<int> counts;
    for (const auto& call : recorder.callsNamed({"glDrawBuffers"}))
        counts.push_back(std::stoi(call.substr(call.find('(') + 1)));
    return counts;
}

TEST_F(GlFramebufferTest, RetargetingDetachesOnlyPointsThatFallOutOfUse)
{
    const std::vector<GlColorTarget> three{{textures_[0], 0}, {textures_[1], 0}, {textures_[2], 0}};
    binding_->setColorTargets(three, {});
    GlCallRecorder recorder;
    binding_->setTarget(textures_[3], 0, {});
    EXPECT_EQ(recorder.callsNamed({"glFramebufferTexture2D"}),
              (Calls{attach(GL_COLOR_ATTACHMENT0, textures_[3].name, 0), attach(GL_COLOR_ATTACHMENT1, 0, 0),
                     attach(GL_COLOR_ATTACHMENT2, 0, 0)}));
    EXPECT_EQ(drawBufferCounts(recorder), std::vector<int>{1});
    recorder.clear();

    const std::vector<GlColorTarget> two{{textures_[0], 0}, {textures_[1], 2}};
    binding_->setColorTargets(two, {});
    binding_->setTarget(textures_[0], 0, {});
    binding_->setNoAttachments(0, 0);
    EXPECT_EQ(drawBufferCounts(recorder), (std::vector<int>{2, 1}));
    EXPECT_EQ(recorder.callsNamed({"glFramebufferParameteri"}), Calls{}) << "a zero default size is not issued";
    EXPECT_EQ(framebuffer_->colorSlot(1).level, 2u) << "each colour target keeps its own level";
}

TEST_F(GlFramebufferTest, DepthIsTouchedOnlyWhenOldOrNewDepthIsSet)
{
    GlCallRecorder recorder;
    binding_->setTarget(textures_[0], 0, {});
    EXPECT_EQ(recorder.take(), Calls{attach(GL_COLOR_ATTACHMENT0, textures_[0].name, 0)});
    binding_->setTarget(textures_[0], 0, depth_);
    binding_->setTarget(textures_[0], 0, {});
    EXPECT_EQ(recorder.callsNamed({"glFramebufferTexture2D"}),
              (Calls{attach(GL_COLOR_ATTACHMENT0, textures_[0].name, 0),
                     glCall("glFramebufferTexture2D", GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_.name, 0),
                     attach(GL_COLOR_ATTACHMENT0, textures_[0].name, 0),
                     glCall("glFramebufferTexture2D", GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0)}));
}

TEST_F(GlFramebufferTest, MoreColourTargetsThanSlotsAreRefusedBeforeAnyCall)
{
    const std::vector<GlColorTarget> five{
        {textures_[0], 0}, {textures_[1], 0}, {textures_[2], 0}, {textures_[3], 0}, {textures_[4], 0}};
    GlCallRecorder recorder;
    EXPECT_THROW(binding_->setColorTargets(five, {}), std::invalid_argument);
    EXPECT_EQ(recorder.take(), Calls{});
}

TEST_F(GlFramebufferTest, SizeAndRenderStateFollowTheFirstColourTargetsLevel)
{
    binding_->setTarget(textures_[0], 3, {});
    EXPECT_EQ(framebuffer_->size(), (std::pair<std::int32_t, std::int32_t>{125, 75}));
    binding_->setTarget(textures_[0], 9, {});
    EXPECT_EQ(framebuffer_->size(), (std::pair<std::int32_t, std::int32_t>{1, 1}));

    GlTexture srgb = textures_[4];
    srgb.desc.internalFormat = GL_SRGB8_ALPHA8; // only the record is read
    binding_->setTarget(srgb, 0, {});
    GlRenderState state;
    framebuffer_->fillRenderState(state);
    EXPECT_TRUE(state.isEnabled(GlFramebufferSrgb));
    EXPECT_EQ(state.viewport, (std::array<std::int32_t, 4>{0, 0, 1000, 600}));
    binding_->setTarget(textures_[0], 0, {});
    framebuffer_->fillRenderState(state);
    EXPECT_FALSE(state.isEnabled(GlFramebufferSrgb));
}

} // namespace
} // namespace Zdk
