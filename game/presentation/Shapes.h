#pragma once
// Small pieces the presentation builds its marks from: a renderer that glows, and a ring of
// beads (the win's rings, the tap's ripple). Not components.
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

#include <glm/glm.hpp>

#include <vector>

// A renderer on the object, its own material tinted and glowing with that colour.
engine::MeshRenderer& AddGlowingRenderer(engine::GameObject& go, glm::vec4 color, glm::vec3 glow);
// Sets the glow of a renderer's own material.
void SetGlow(engine::MeshRenderer& renderer, glm::vec3 glow);
// `count` spheres of the given size evenly round a circle of that radius in the xz plane.
std::vector<engine::MeshPart> BeadRing(int count, float radius, glm::vec3 beadScale, glm::vec4 color = glm::vec4(1.0f));
