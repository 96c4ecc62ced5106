#pragma once
// Fills the 3D part of a render list from an engine: one item per drawn primitive with its
// world matrix, colour and glow; a shadow blob per shadow caster; the main camera's view
// (or the first enabled camera's when none is tagged "MainCamera"). Screen-space rects and
// texts belong to the UI and are left as they are.
//
// It walks the render world's lists of enabled renderers, not the scene, and world matrices
// are cached per renderer until its transform moves, so a frame of a level costs little more
// than copying its items.
#include "engine/core/Engine.h"
#include "engine/render/RenderList.h"

namespace engine {

class RenderCollector {
public:
    void Collect(Engine& engine, RenderList& out);
};

}  // namespace engine
