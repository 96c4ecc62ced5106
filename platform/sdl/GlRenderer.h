#pragma once
// Draws an engine::RenderList with OpenGL 3.3 core: one instanced draw per mesh kind (static
// items cached until RenderList::staticVersion changes), soft shadow discs, translucent
// items far to near, then screen-space rectangles and text in a single pass.
#include "engine/render/RenderList.h"
#include "platform/sdl/Font.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>

namespace platform {

// The game's camera looks along +z in a left-handed world; GL's looks along -z. Flipping z
// keeps East on the right when North is up, and also mirrors winding: triangles that wind
// counter-clockwise around their outward normal appear clockwise on screen.
glm::mat4 GlViewMatrix(const engine::CameraView& camera);
glm::mat4 GlProjectionMatrix(const engine::CameraView& camera, float aspect);
inline constexpr bool kFrontFacesClockwise = true;

struct RenderStats {
    int drawCalls = 0;
    std::size_t meshInstances = 0;
    std::size_t overlayQuads = 0;   // rectangles and glyphs
    bool staticUploaded = false;    // the static cache was rebuilt or re-sorted this frame
};

class GlRenderer {
public:
    // Needs a current OpenGL 3.3 core context (a Window), and must be destroyed before it.
    // Shader or GL failures throw std::runtime_error with the driver's message.
    explicit GlRenderer(Font font);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Colours: DrawItem colours and emission are linear and encoded for display here;
    // clearColor, rects and texts are display values, used as they are.
    void Draw(const engine::RenderList& list, int drawableWidth, int drawableHeight);

    const Font& TextFont() const;
    const RenderStats& LastFrame() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
