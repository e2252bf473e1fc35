#include "uvsdk/visibility/VisibilityCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

void expectFrustum(const VisibilityCamera::CameraFrustum& f, std::array<float, 6> expected)
{
    const float values[6] = {f.left, f.right, f.bottom, f.top, f.nearPlane, f.farPlane};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(values[k], expected[std::size_t(k)], 1e-5f * std::max(1.f, std::abs(expected[std::size_t(k)])))
            << k;
}

} // namespace

TEST(VisibilityCamera, ANewCameraHasNoProjectionAndIsNotValid)
{
    VisibilityCamera camera;
    EXPECT_EQ(camera.projectionType(), VisibilityCamera::ProjectionType::Other);
    expectFrustum(camera.frustum(), {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(camera.position(), Eigen::Vector3f::Zero());
    EXPECT_FALSE(camera.isValid());
    camera.fitSphere(Eigen::Vector3f(1, 2, 3), 4.f);
    EXPECT_EQ(camera.pose(), Eigen::Matrix4f::Zero()) << "a fit needs a projection";
    // A pose set without a fit keeps its last row zero: no view.
    camera.setPerspective(1.f, 1.f, 0.1f, 10.f);
    camera.setPosition(Eigen::Vector3f(0, 0, 5));
    EXPECT_FALSE(camera.isValid());
}

TEST(VisibilityCamera, FrustumsComeBackAsTheyWereSet)
{
    VisibilityCamera camera;
    camera.setOrthographic(VisibilityCamera::CameraFrustum{-1, 3, -2, 1, 0.5f, 10});
    EXPECT_EQ(camera.projectionType(), VisibilityCamera::ProjectionType::Orthographic);
    expectFrustum(camera.frustum(), {-1, 3, -2, 1, 0.5f, 10});
    camera.setOrthographic(2.f, 1.5f, 1.f, 5.f);
    expectFrustum(camera.frustum(), {-1.5f, 1.5f, -1, 1, 1, 5});
    camera.setPerspective(VisibilityCamera::CameraFrustum{-1, 3, -2, 1, 0.5f, 10});
    EXPECT_EQ(camera.projectionType(), VisibilityCamera::ProjectionType::Perspective);
    expectFrustum(camera.frustum(), {-1, 3, -2, 1, 0.5f, 10});
    camera.setPerspective(1.2f, 2.f, 0.5f, 50.f);
    const float top = 0.5f * std::tan(0.6f);
    expectFrustum(camera.frustum(), {-2 * top, 2 * top, -top, top, 0.5f, 50});
    EXPECT_TRUE(camera.frustum().isValid());
}

TEST(VisibilityCamera, LooksFramesAndOrbitsIntoAValidPose)
{
    VisibilityCamera camera;
    int views = 0;
    camera.addViewListener([&] { ++views; });
    camera.setPerspective(2.f * std::atan(0.5f), 1.f, 0.1f, 100.f);
    const Eigen::Vector3f centre(1, 2, 3), direction(0, 0, -1);
    camera.fitSphere(centre, 2.f, direction, Eigen::Vector3f(0, 1, 0));
    EXPECT_EQ(views, 2) << "the pose and then the turn";
    EXPECT_TRUE(camera.position().isApprox(centre + Eigen::Vector3f(0, 0, 4), 1e-6f));
    EXPECT_TRUE((camera.pose().block<3, 3>(0, 0).isIdentity(1e-6f)));
    ASSERT_TRUE(camera.isValid());
    const Eigen::Vector3f p(0.3f, -0.2f, 0.5f);
    EXPECT_TRUE(camera.project(camera.unproject(p)).isApprox(p, 1e-4f));

    camera.lookTowards(Eigen::Vector3f(1, 0, 0), Eigen::Vector3f(0, 1, 0));
    EXPECT_TRUE((camera.pose().block<3, 1>(0, 2).isApprox(Eigen::Vector3f(-1, 0, 0))));
    EXPECT_TRUE((camera.pose().block<3, 1>(0, 0).isApprox(Eigen::Vector3f(0, 0, 1))));
    EXPECT_TRUE((camera.pose().block<3, 1>(0, 1).isApprox(Eigen::Vector3f(0, 1, 0))));

    views = 0;
    const Eigen::Matrix4f before = camera.pose();
    camera.orbit(centre, Eigen::Vector3f(0, 1, 0), 0.f);
    EXPECT_TRUE(camera.pose().isApprox(before, 1e-6f));
    EXPECT_EQ(views, 1);
    camera.orbit(centre, Eigen::Vector3f(0, 1, 0), float(M_PI));
    EXPECT_NEAR((camera.position() - centre).norm(), 4.f, 1e-4f) << "the orbit keeps the distance";

    // Parallel direction and up leave no right axis.
    camera.lookTowards(Eigen::Vector3f(0, 1, 0), Eigen::Vector3f(0, 2, 0));
    EXPECT_FALSE(camera.isValid());
}

TEST(VisibilityCamera, UsableMatricesAreFiniteNotZeroAndInvertible)
{
    Eigen::Matrix4f singular = Eigen::Matrix4f::Identity();
    singular(3, 3) = 0.f;
    Eigen::Matrix4f infinite = Eigen::Matrix4f::Identity();
    infinite(0, 1) = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(isUsableMatrix(Eigen::Matrix4f::Zero()));
    EXPECT_FALSE(isUsableMatrix(Eigen::Matrix4f::Constant(1e-6f)));
    EXPECT_FALSE(isUsableMatrix(infinite));
    EXPECT_FALSE(isUsableMatrix(singular));
    EXPECT_TRUE(isUsableMatrix(Eigen::Matrix4f::Identity()));
}

TEST(VisibilityCamera, AnEmptyListenerThrowsAfterTheMatricesAndTheEarlierListeners)
{
    VisibilityCamera camera;
    int called = 0;
    camera.addProjectionListener([&] { ++called; });
    camera.addProjectionListener(std::function<void()>());
    camera.addProjectionListener([&] { called += 10; });
    EXPECT_THROW(camera.setOrthographic(2.f, 1.f, 1.f, 3.f), std::bad_function_call);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(camera.projectionType(), VisibilityCamera::ProjectionType::Orthographic);
}
