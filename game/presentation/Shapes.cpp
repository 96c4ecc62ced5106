/*
 * Makes glowing renderers and rings of mesh parts. AddGlowingRenderer passes its glow on to
 * SetGlow, which can be called again later to change it, while BeadRing touches no object and only
 * returns parts.
 */
#include "game/presentation/Shapes.h"

#include "engine/render/Material.h"

#include <cmath>

engine::MeshRenderer& AddGlowingRenderer(engine::GameObject& go, glm::vec4 color, glm::vec3 glow) {
    auto& renderer = go.AddComponent<engine::MeshRenderer>();
    renderer.material().SetColor(color);
    SetGlow(renderer, glow);
    return renderer;
}

void SetGlow(engine::MeshRenderer& renderer, glm::vec3 glow) {
    engine::Material& material = renderer.material();
    material.EnableKeyword(engine::Material::kEmissionKeyword);
    material.SetColor(engine::Material::kEmissionColor, glm::vec4(glow, 1.0f));
}

std::vector<engine::MeshPart> BeadRing(int count, float radius, glm::vec3 beadScale, glm::vec4 color) {
    std::vector<engine::MeshPart> beads;
    for (int b = 0; b < count; ++b) {
        // A full turn in radians shared out: with count 4 the beads sit at 0, 90, 180 and 270
        // degrees. A count of zero skips the loop, so nothing is divided by it.
        const float a = 6.2831853f * static_cast<float>(b) / static_cast<float>(count);
        engine::MeshPart bead;
        bead.mesh = engine::PrimitiveMesh::Sphere;
        bead.offset = {radius * std::cos(a), 0.0f, radius * std::sin(a)};
        bead.scale = beadScale;
        bead.color = color;
        beads.push_back(bead);
    }
    return beads;
}
