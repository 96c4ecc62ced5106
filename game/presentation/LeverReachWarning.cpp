/*
 * Start builds the display for one lever: a glow on it, and for each platform it moves a Link of
 * that platform's tiles and one line, plus a mark on each tile. LateUpdate switches these together
 * when the shown state flips, and only while shown does it pulse the glow and stretch each line to
 * the average position of its tiles. The lines are recomputed each frame, so they keep up with
 * moving platforms.
 */
#include "game/presentation/LeverReachWarning.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "game/grid/Tile.h"
#include "game/level/MovingPlatform.h"
#include "game/levers/Lever_Manager.h"
#include "game/presentation/PresentationOptions.h"
#include "game/presentation/WarningMark.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

constexpr glm::vec3 kLineFrom{0.0f, 0.45f, 0.0f};   // the lever's head
// Height of a tile's upper face over its centre, used both as a local offset for the marks and as
// a world offset for the line's end.
constexpr float kTileTop = 0.5f;

engine::MeshRenderer& Glowing(engine::GameObject& go, engine::PrimitiveMesh mesh, glm::vec4 color, float glow) {
    auto& renderer = go.AddComponent<engine::MeshRenderer>();
    renderer.SetMesh(mesh);
    renderer.material().SetColor(color);
    renderer.material().EnableKeyword(engine::Material::kEmissionKeyword);
    renderer.material().SetColor(engine::Material::kEmissionColor, color * glow);
    return renderer;
}

}  // namespace

bool LeverReachWarning::Glowing() const { return m_shown; }

void LeverReachWarning::Start() {
    m_lever = GetComponent<Lever_Manager>();
    engine::Engine& engine = engine::Engine::Current();
    const glm::vec4 violet = WarningMark::Color(WarningKind::Lever);

    engine::GameObject& glow = engine.CreateObject("Reach glow", &transform());
    glow.transform().SetLocalPosition({0.0f, 0.32f, 0.0f});
    glow.transform().SetLocalScale(glm::vec3(0.78f));
    ::Glowing(glow, engine::PrimitiveMesh::Sphere, glm::vec4(0.85f, 0.72f, 1.0f, 0.3f), 1.1f);
    // The lever's own tile carries the reach mark too, so the glow has a place on the board.
    engine::GameObject& base = engine.CreateObject("Reach mark", &glow.transform());
    // The glow scales its children, so the offset is divided by 0.78: -0.32 / 0.78 * 0.78 cancels
    // the glow's height of 0.32 and puts the mark at the lever's origin. A new rest height or
    // scale for the glow must be carried over here.
    base.transform().SetLocalPosition({0.0f, -0.32f / 0.78f, 0.0f});
    base.transform().SetLocalScale(glm::vec3(1.0f / 0.78f));
    base.AddComponent<WarningMark>().SetKind(WarningKind::Lever);
    // The reach mark hangs from the glow, so switching the glow also switches the mark.
    glow.SetActive(false);
    m_glow = &glow;

    // Without a lever there is nothing to link, and LateUpdate then keeps the shown state false.
    if (!m_lever) return;
    for (const auto& platform : m_lever->movingPlatforms()) {
        if (!platform) continue;
        Link link;
        for (Tile* tile : platform->gameObject().GetComponentsInChildren<Tile>(true)) {
            link.tiles.emplace_back(tile);
            engine::GameObject& go = engine.CreateObject("Reach mark", &tile->transform());
            go.transform().SetLocalPosition({0.0f, kTileTop, 0.0f});
            auto& mark = go.AddComponent<WarningMark>();
            mark.SetKind(WarningKind::Lever);
            // Must match m_shown, which starts false: LateUpdate touches the marks only when that
            // value flips.
            mark.SetWanted(false);
            m_tileMarks.emplace_back(&mark);
        }
        engine::GameObject& line = engine.CreateObject("Reach line");
        ::Glowing(line, engine::PrimitiveMesh::Cube, glm::vec4(glm::vec3(violet), 0.35f), 0.5f);
        line.SetActive(false);
        link.line = &line;
        m_links.push_back(std::move(link));
    }
}

void LeverReachWarning::LateUpdate() {
    const Lever_Manager* lever = m_lever.get();
    const PresentationOptions& options = PresentationOptions::Current();
    // A lever in transition counts as not shown, so the glow, lines and marks go out while it is
    // being pulled.
    const bool shown = lever && lever->canSendDevilCompanionTo && !lever->transitioning() &&
                       options.ShowWarning(WarningKind::Lever);
    if (shown != m_shown) {
        m_shown = shown;
        if (m_glow) m_glow->SetActive(shown);
        for (const auto& mark : m_tileMarks)
            if (mark) mark->SetWanted(shown);
        for (const Link& link : m_links)
            if (link.line) link.line->SetActive(shown);
    }
    if (!shown) return;
    if (m_glow && !options.ReducedMotion()) {
        // A slow breath of light; held still when the player asks for less motion.
        const float pulse = 0.78f + 0.06f * std::sin(engine::Time::time() * 3.0f);
        m_glow->transform().SetLocalScale(glm::vec3(pulse));
    }
    const glm::vec3 from = transform().TransformPoint(kLineFrom);
    for (const Link& link : m_links) {
        if (!link.line || link.tiles.empty()) continue;
        glm::vec3 to(0.0f);
        int count = 0;
        for (const auto& tile : link.tiles) {
            // Tiles that no longer exist are left out of both the sum and the count, so the
            // average stays that of the remaining ones.
            if (!tile) continue;
            to += tile->transform().position() + glm::vec3(0.0f, kTileTop + 0.05f, 0.0f);
            ++count;
        }
        // With no tile left there is no end point, and the division below would be by zero.
        if (count == 0) continue;
        to /= static_cast<float>(count);
        const glm::vec3 span = to - from;
        const float length = glm::length(span);
        // A line of almost no length has no usable direction, and the division by length below
        // needs one.
        if (length < 1e-3f) continue;
        engine::Transform& t = link.line->transform();
        // The line is centred halfway between its ends, turned so its z axis lies along the span,
        // and then scaled on z to the full distance.
        t.SetPositionAndRotation((from + to) * 0.5f, glm::quatLookAt(-span / length, glm::vec3(0, 1, 0)));
        t.SetLocalScale({0.035f, 0.035f, length});
    }
}
