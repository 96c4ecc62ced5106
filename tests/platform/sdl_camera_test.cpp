#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/PrimitiveMeshes.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace {

// A camera as the game builds one: yaw about world up, then pitch about the camera's right;
// worldToCamera is the inverse of its pose.
engine::CameraView CameraAt(glm::vec3 position, float pitchDegrees, float yawDegrees) {
    const glm::quat rotation = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)) *
                               glm::angleAxis(glm::radians(pitchDegrees), glm::vec3(1, 0, 0));
    engine::CameraView camera;
    camera.position = position;
    camera.worldToCamera = glm::inverse(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation));
    return camera;
}

glm::vec3 ToNdc(const engine::CameraView& camera, glm::vec3 world) {
    const glm::vec4 clip = platform::GlProjectionMatrix(camera, 16.0f / 9.0f) * platform::GlViewMatrix(camera) * glm::vec4(world, 1.0f);
    return glm::vec3(clip) / clip.w;
}

struct ViewCase {
    const char* name;
    glm::vec3 position;
    float pitch, yaw;
    glm::vec3 target;        // what the camera looks at
    glm::vec3 screenRight;   // world direction that must appear to the right
    glm::vec3 screenUp;      // and the one that must appear upwards
};

const ViewCase kViews[] = {
    {"FromAboveNorthUp", {0, 10, 0}, 90, 0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
    {"FromTheSouthLookingNorth", {0, 4, -8}, 20, 0, {0, 1.09f, 0}, {1, 0, 0}, {0, 1, 0}},
    {"FromTheNorthLookingSouth", {0, 0, 8}, 0, 180, {0, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
    {"FromTheEastLookingWest", {8, 0, 0}, 0, -90, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class ViewTest : public ::testing::TestWithParam<ViewCase> {};

}  // namespace

// Without the z flip the picture is mirrored: East would land on the left.
TEST_P(ViewTest, WorldDirectionsLandWhereAPlayerExpectsThem) {
    const ViewCase& c = GetParam();
    const engine::CameraView camera = CameraAt(c.position, c.pitch, c.yaw);
    const glm::vec3 centre = ToNdc(camera, c.target);
    EXPECT_NEAR(centre.x, 0.0f, 0.02f);
    EXPECT_NEAR(centre.y, 0.0f, 0.02f);
    EXPECT_GT(centre.z, -1.0f);  // in front of the camera, inside the clip range
    EXPECT_LT(centre.z, 1.0f);
    EXPECT_GT(ToNdc(camera, c.target + c.screenRight).x, 0.05f);
    EXPECT_GT(ToNdc(camera, c.target + c.screenUp).y, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cameras, ViewTest, ::testing::ValuesIn(kViews), [](const auto& info) { return std::string(info.param.name); });

// The renderer culls by the winding it declares, so faces turned to the camera must wind that way.
TEST(ViewWinding, CameraFacingTrianglesWindAsTheRendererDeclares) {
    const engine::CameraView camera = CameraAt({3, 6, -7}, 35, -20);
    const glm::vec3 eye = camera.position;
    const platform::MeshData cube = platform::BuildPrimitiveMesh(engine::PrimitiveMesh::Cube);
    int facing = 0;
    for (std::size_t t = 0; t < cube.indices.size(); t += 3) {
        glm::vec3 p[3], ndc[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = cube.vertices[cube.indices[t + static_cast<std::size_t>(k)]].position;
            ndc[k] = ToNdc(camera, p[k]);
        }
        const float signedArea = (ndc[1].x - ndc[0].x) * (ndc[2].y - ndc[0].y) - (ndc[2].x - ndc[0].x) * (ndc[1].y - ndc[0].y);
        const bool towardEye = glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), eye - p[0]) > 0.0f;
        const bool clockwise = signedArea < 0.0f;
        EXPECT_EQ(clockwise == platform::kFrontFacesClockwise, towardEye) << "triangle " << t / 3;
        facing += towardEye ? 1 : 0;
    }
    EXPECT_EQ(facing, 6);  // three faces seen from a corner view
}
