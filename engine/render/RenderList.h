#pragma once
// What one frame shows, as plain data: the engine's rendering model fills it, a backend
// (platform/sdl) draws it. Nothing here knows about OpenGL.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Unit shapes centred on the origin: Cube 1 m edge; Sphere 1 m diameter; Capsule and Cylinder
// 1 m diameter, 2 m tall along y; Plane 10 x 10 m in xz facing +y; Quad 1 x 1 m in xy facing
// -z; Cone 1 m base diameter at y = -0.5, apex at +0.5. Plane and Quad are single-sided.
enum class PrimitiveMesh : std::uint8_t { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Cone };

struct DrawItem {
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    glm::mat4 model{1.0f};           // object to world
    glm::vec4 color{1.0f};           // main colour, linear RGBA
    glm::vec3 emission{0.0f};        // added unlit, for glowing things (lantern, marked targets)
    bool isStatic = false;           // tiles: may be batched and cached by the backend
};

// A soft dark disc on the ground under an entity.
struct ShadowBlob {
    glm::vec3 position{0.0f};        // world point on the ground
    float radius = 0.4f;
    float strength = 0.5f;           // 0 invisible .. 1 black at the centre
};

// Screen-space text; pixels, origin bottom-left.
struct TextItem {
    std::string text;
    glm::vec2 position{0.0f};        // baseline start
    float size = 24.0f;              // pixel height
    glm::vec4 color{1.0f};
};

// Screen-space filled rectangle (UI panels, buttons, fades); pixels, origin bottom-left.
struct RectItem {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec4 color{1.0f};
};

struct CameraView {
    // World to camera, in the game's convention: the camera looks along its local +z, +y up,
    // +x right (a backend targeting OpenGL flips z itself).
    glm::mat4 worldToCamera{1.0f};
    glm::vec3 position{0.0f};
    float fieldOfView = 60.0f;       // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 500.0f;
};

struct RenderList {
    CameraView camera;
    glm::vec4 clearColor{0.08f, 0.08f, 0.12f, 1.0f};   // display value, like rect and text colours
    glm::vec3 lightDirection{-0.4f, -1.0f, -0.3f};   // direction the light travels, world
    std::vector<DrawItem> items;
    std::vector<ShadowBlob> shadows;
    std::vector<RectItem> rects;     // drawn after the 3D scene, in order, below texts
    std::vector<TextItem> texts;
    std::uint64_t staticVersion = 0; // changes whenever the set of static items changes

    void Clear() {
        items.clear();
        shadows.clear();
        rects.clear();
        texts.clear();
    }
};

}  // namespace engine
