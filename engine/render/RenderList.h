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

// A point light: brightens surfaces within `range` metres, falling to nothing at the edge.
struct LightItem {
    glm::vec3 position{0.0f};
    float range = 2.5f;
    glm::vec3 color{1.0f};           // linear, strength included
};

// Where text sits in its box: 0 left/bottom, 1 centre, 2 right/top.
enum class TextAlign : std::uint8_t { Start, Center, End };

// Screen-space text; pixels, origin bottom-left. Without a box (max <= min) the text starts
// at `position` (its first baseline) and runs on unwrapped. With a box it is aligned in it,
// and wrapped at word boundaries to its width when `wrap` is set. `markup` lets
// <color=#RRGGBB[AA]>...</color> spans change the colour (see engine/ui/TextMarkup.h).
struct TextItem {
    std::string text;
    glm::vec2 position{0.0f};        // baseline start when there is no box
    float size = 24.0f;              // pixel height
    glm::vec4 color{1.0f};
    glm::vec2 boxMin{0.0f};
    glm::vec2 boxMax{0.0f};
    TextAlign horizontal = TextAlign::Start;
    TextAlign vertical = TextAlign::End;
    bool wrap = false;
    bool markup = false;
    int order = 0;                   // overlay drawing order, shared with RectItem
};

// Screen-space shapes (UI panels, buttons, icons, fades); pixels, origin bottom-left.
enum class RectShape : std::uint8_t {
    Box,        // rounded by `radius` (0: square corners)
    Ellipse,    // filling the rectangle
    Triangle,   // apex at the middle of one side (`rotation` quarter turns from pointing up, clockwise)
};

struct RectItem {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec4 color{1.0f};
    RectShape shape = RectShape::Box;
    float radius = 0.0f;             // Box corner radius, pixels
    float outline = 0.0f;            // > 0: only a ring this many pixels wide is drawn
    int rotation = 0;                // Triangle: quarter turns clockwise
    int order = 0;                   // lower first; at equal order rects go before texts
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

// The light and air a level is seen in. The sky is a vertical gradient behind everything,
// drawn only when its top colour is opaque (otherwise the clear colour shows); fog blends what
// is far from the eye toward its colour, 1 - exp(-density * distance). Sky and fog colours
// are display values; the light colour is linear and carries the sun's strength.
struct Atmosphere {
    glm::vec4 skyTop{0.0f};
    glm::vec4 skyBottom{0.0f};
    glm::vec4 fogColor{0.08f, 0.08f, 0.12f, 1.0f};
    float fogDensity = 0.0f;                          // per metre
    glm::vec3 lightColor{0.72f, 0.6696f, 0.5904f};
    glm::vec3 lightDirection{-0.4f, -1.0f, -0.3f};   // direction the light travels, world
};

struct RenderList {
    CameraView camera;
    glm::vec4 clearColor{0.08f, 0.08f, 0.12f, 1.0f};   // display value, like rect and text colours
    Atmosphere atmosphere;
    std::vector<DrawItem> items;
    std::vector<ShadowBlob> shadows;
    std::vector<LightItem> lights;   // a backend may draw only the first few
    // Drawn after the 3D scene by their `order` (rects first among equals, then list order).
    std::vector<RectItem> rects;
    std::vector<TextItem> texts;
    std::uint64_t staticVersion = 0; // changes whenever the set of static items changes

    void Clear() {
        items.clear();
        shadows.clear();
        lights.clear();
        rects.clear();
        texts.clear();
    }
};

}  // namespace engine
