/*
 * Waits for the hero's GridEntity to stand on an ending tile, then plays three bead rings over
 * that tile, once. Start builds the rings hidden; LateUpdate does the watching and the animation.
 * m_age carries the state: negative while waiting, then the seconds since the start, and it is
 * never set back.
 */
#include "game/presentation/WinFlourish.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"
#include "game/presentation/PresentationOptions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr glm::vec4 kGold{1.0f, 0.82f, 0.35f, 1.0f};

}  // namespace

void WinFlourish::Start() {
    m_grid = GetComponent<GridEntity>();
    engine::Engine& engine = engine::Engine::Current();
    // Created without a parent, so the rings stay over the tile if the hero moves.
    engine::GameObject& root = engine.CreateObject("Win flourish");
    for (int i = 0; i < kRings; ++i) {
        engine::GameObject& ring = engine.CreateObject("Win ring", &root.transform());
        auto& renderer = ring.AddComponent<engine::MeshRenderer>();
        // A ring: a thin wide cylinder drawn as its rim of small glowing beads.
        std::vector<engine::MeshPart> beads;
        for (int b = 0; b < 16; ++b) {
            const float a = 6.2831853f * static_cast<float>(b) / 16.0f;
            engine::MeshPart bead;
            bead.mesh = engine::PrimitiveMesh::Sphere;
            bead.offset = {0.45f * std::cos(a), 0.0f, 0.45f * std::sin(a)};
            bead.scale = glm::vec3(0.07f);
            bead.color = kGold;
            beads.push_back(bead);
        }
        renderer.SetParts(std::move(beads));
        renderer.material().EnableKeyword(engine::Material::kEmissionKeyword);
        renderer.material().SetColor(engine::Material::kEmissionColor, glm::vec4(0.9f, 0.65f, 0.2f, 1.0f));
    }
    root.SetActive(false);
    m_root = &root;
}

void WinFlourish::LateUpdate() {
    if (!m_root) return;
    if (m_age < 0.0f) {
        // Without a GridEntity there is no tile, and the flourish goes on waiting.
        const Tile* tile = m_grid ? m_grid->CurrentTile() : nullptr;
        if (!tile || !tile->IsEndingTile()) return;
        m_age = 0.0f;
        m_root->transform().SetPosition(tile->transform().position() + glm::vec3(0.0f, 0.5f, 0.0f));
        m_root->SetActive(true);
    }
    // Unscaled time keeps the rings moving even if the game's time scale is zero.
    m_age += engine::Time::unscaledDeltaTime();
    const bool reduced = PresentationOptions::Current().ReducedMotion();
    const float t = m_age / kSeconds;
    const auto& rings = m_root->transform().children();
    for (std::size_t i = 0; i < rings.size(); ++i) {
        // Each ring starts a little after the one before, rises and widens as it fades.
        const float local = std::clamp(t * 1.6f - 0.25f * static_cast<float>(i), 0.0f, 1.0f);
        // With reduced motion the heights are fixed at 0.15, 0.45 and 0.75 above the root.
        const float rise = reduced ? 0.15f + 0.3f * static_cast<float>(i) : 1.4f * local;
        const float width = reduced ? 1.0f : 0.7f + 0.9f * local;
        rings[i]->SetLocalPosition({0.0f, rise, 0.0f});
        rings[i]->SetLocalScale(glm::vec3(width));
        rings[i]->gameObject().SetActive(reduced || (local > 0.0f && local < 1.0f));
    }
    // With reduced motion nothing ends the display: the still rings stay on.
    if (t >= 1.0f && !reduced) m_root->SetActive(false);
}
