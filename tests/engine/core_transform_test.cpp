/*
 * Pins down the conventions and arithmetic of transforms: forward is +Z, a positive yaw turns it
 * toward +X, and Euler angles are in degrees. Expected poses are worked out by hand, except that
 * the Euler order is compared with a product of glm axis rotations. Floating point results are
 * compared within a tolerance.
 */
#include "core_util.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtx/quaternion.hpp>

using namespace engine;

namespace {
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(CoreTest, HeadingsFaceTheCompassDirections) {
    auto& t = engine.CreateObject().transform();
    struct Case { float yaw; glm::vec3 forward; };
    for (auto c : {Case{0, {0, 0, 1}}, Case{90, {1, 0, 0}}, Case{180, {0, 0, -1}}, Case{270, {-1, 0, 0}}}) {
        t.SetEulerAngles({0, c.yaw, 0});
        ExpectNear(t.forward(), c.forward);
        EXPECT_NEAR(t.eulerAngles().y, c.yaw, 1e-3f);
    }
}

TEST_F(CoreTest, EulerAnglesApplyZThenXThenY) {
    glm::quat q = EulerToQuat({30, 45, 60});
    // A quaternion product applies its rightmost factor first, so the Z turn stands last in the
    // product.
    glm::quat expected = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)) *
                         glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)) *
                         glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 0, 1));
    // A quaternion and its negation are the same rotation, so the absolute dot product is 1 for
    // either sign.
    EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-5f);
    ExpectNear(QuatToEuler(q), {30, 45, 60}, 1e-3f);
}

TEST_F(CoreTest, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
    auto& parent = engine.CreateObject("parent").transform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    auto& child = engine.CreateObject("child").transform();
    child.SetPosition({11, 2, 0});
    child.SetParent(&parent);
    ExpectNear(child.position(), {11, 2, 0});
    ExpectNear(child.localPosition(), {0, 2, 1});   // east of a parent facing east is its forward
    parent.Translate({0, 0, 5});
    ExpectNear(child.position(), {11, 2, 5});
    child.SetParent(nullptr);
    ExpectNear(child.position(), {11, 2, 5});
    ExpectNear(child.forward(), {0, 0, 1});   // its own rotation never changed

    auto& other = engine.CreateObject("other").transform();
    other.SetLocalPosition({1, 0, 0});
    other.SetParent(&parent, false);
    // With false the local position is kept. The parent, at (10, 0, 5) and turned by 90, maps
    // local +X to world -Z, which gives (10, 0, 4).
    ExpectNear(other.position(), {10, 0, 4});
}

TEST_F(CoreTest, LookAtTurnsForwardTowardTheTarget) {
    auto& t = engine.CreateObject().transform();
    t.SetPosition({0, 5, -5});
    t.LookAt(glm::vec3(0, 0, 0));
    ExpectNear(t.forward(), glm::normalize(glm::vec3(0, -5, 5)));
    // Forward alone leaves the roll open; this rules out an upside-down pose.
    EXPECT_GT(t.up().y, 0.0f);
}

TEST_F(CoreTest, ScaleAndPointTransforms) {
    auto& parent = engine.CreateObject().transform();
    parent.SetLocalScale({2, 2, 2});
    parent.SetPosition({1, 1, 1});
    auto& child = engine.CreateObject().transform();
    child.SetParent(&parent, false);
    child.SetLocalPosition({1, 0, 0});
    // Scale comes before translation: 1 * 2 + 1 = 3. The inverse undoes them in the opposite
    // order, (3 - 1) / 2 = 1.
    ExpectNear(child.position(), {3, 1, 1});
    ExpectNear(child.lossyScale(), {2, 2, 2});
    ExpectNear(parent.InverseTransformPoint({3, 1, 1}), {1, 0, 0});
}
