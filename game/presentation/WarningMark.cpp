/*
 * Turns a warning's kind and strength into flat mesh parts and keeps them on the object's
 * renderer. Setters store their value and call Refresh, and LateUpdate calls it too, which is how
 * a change in the options gets noticed. Refresh first settles visibility, then rebuilds the parts
 * only if the options' version or the strength has moved since the last build, or if it is forced.
 */
#include "game/presentation/WarningMark.h"

#include "engine/core/GameObject.h"
#include "game/presentation/Shapes.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace {

using engine::MeshPart;
using engine::PrimitiveMesh;

constexpr float kLift = 0.012f;   // above the face, clear of its depth

// Lays a mesh on the face: `at` and `size` are x and z, and yaw turns the part about the face's
// normal.
MeshPart Flat(PrimitiveMesh mesh, glm::vec2 at, glm::vec2 size, float yawDegrees, glm::vec4 color, float lift = kLift) {
    MeshPart part;
    part.mesh = mesh;
    part.offset = {at.x, lift, at.y};
    part.rotation = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    // A cylinder is 2 m tall, a cube 1 m: both end up a few millimetres thick.
    part.scale = {size.x, mesh == PrimitiveMesh::Cylinder ? 0.004f : 0.008f, size.y};
    part.color = color;
    return part;
}

glm::vec4 WithAlpha(glm::vec4 c, float a) { return {c.r, c.g, c.b, std::clamp(a, 0.0f, 1.0f)}; }

// A square ring of four bars just inside the tile's edge.
void Rim(std::vector<MeshPart>& parts, float half, float width, glm::vec4 color, float yaw = 0.0f) {
    const glm::quat turn = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
    for (int side = 0; side < 4; ++side) {
        // Half the width is taken off so that the bar's outer edge, not its middle, lies at
        // `half`: 0.43 with width 0.05 puts the centre line at 0.405.
        const glm::vec3 along = turn * glm::angleAxis(glm::radians(90.0f * static_cast<float>(side)), glm::vec3(0, 1, 0)) *
                                glm::vec3(0, 0, half - width * 0.5f);
        parts.push_back(Flat(PrimitiveMesh::Cube, {along.x, along.z}, {2.0f * half, width}, yaw + 90.0f * static_cast<float>(side),
                             color, kLift + 0.002f));
    }
}

}  // namespace

glm::vec4 WarningMark::Color(WarningKind kind) {
    switch (kind) {
        case WarningKind::Sight: return {0.95f, 0.16f, 0.1f, 1.0f};
        case WarningKind::Lava: return {1.0f, 0.36f, 0.02f, 1.0f};
        case WarningKind::Lever: return {0.66f, 0.42f, 1.0f, 1.0f};
    }
    // Reached only by a value outside the three kinds.
    return glm::vec4(1.0f);
}

std::vector<MeshPart> WarningMark::Parts(WarningKind kind, bool shapes, float strength) {
    // Parts is public and static, so it can't count on the clamping done in SetStrength.
    const float s = std::clamp(strength, 0.0f, 1.0f);
    const glm::vec4 c = Color(kind);
    std::vector<MeshPart> parts;
    const glm::vec4 fill = WithAlpha(c, 0.14f + 0.3f * s);
    const glm::vec4 line = WithAlpha(c, 0.45f + 0.5f * s);
    if (!shapes) {
        parts.push_back(Flat(PrimitiveMesh::Cube, {0, 0}, {0.86f, 0.86f}, 0.0f, fill));
        Rim(parts, 0.43f, 0.05f, line);
        return parts;
    }
    switch (kind) {
        case WarningKind::Sight: {
            // A square watched tile, its chevron pointing the way the watcher looks.
            parts.push_back(Flat(PrimitiveMesh::Cube, {0, 0}, {0.86f, 0.86f}, 0.0f, fill));
            Rim(parts, 0.43f, 0.05f, line);
            const float arm = 0.3f;
            // The right bar is yawed -45 degrees and the left one +45, so their front ends meet
            // near x = 0, z = 0.13 and the tip points to +z.
            for (float side : {-1.0f, 1.0f})
                parts.push_back(Flat(PrimitiveMesh::Cube, {side * 0.1f, 0.02f}, {0.08f, arm}, side * -45.0f, line, kLift + 0.003f));
            break;
        }
        case WarningKind::Lava: {
            // A round target: disc, dot and four ticks.
            parts.push_back(Flat(PrimitiveMesh::Cylinder, {0, 0}, {0.84f, 0.84f}, 0.0f, fill));
            parts.push_back(Flat(PrimitiveMesh::Cylinder, {0, 0}, {0.26f, 0.26f}, 0.0f, line, kLift + 0.003f));
            for (int tick = 0; tick < 4; ++tick) {
                const float a = glm::radians(90.0f * static_cast<float>(tick));
                // Position and yaw use the same angle, so each tick points outwards, running from
                // 0.22 to 0.38 from the centre.
                parts.push_back(Flat(PrimitiveMesh::Cube, {0.3f * std::sin(a), 0.3f * std::cos(a)}, {0.06f, 0.16f},
                                     90.0f * static_cast<float>(tick), line, kLift + 0.003f));
            }
            break;
        }
        case WarningKind::Lever: {
            // A diamond, outlined.
            parts.push_back(Flat(PrimitiveMesh::Cube, {0, 0}, {0.56f, 0.56f}, 45.0f, fill));
            Rim(parts, 0.28f, 0.05f, line, 45.0f);
            parts.push_back(Flat(PrimitiveMesh::Cube, {0, 0}, {0.16f, 0.16f}, 45.0f, line, kLift + 0.003f));
            break;
        }
    }
    return parts;
}

void WarningMark::Awake() {
    m_renderer = gameObject().GetComponent<engine::MeshRenderer>();
    if (!m_renderer) m_renderer = &gameObject().AddComponent<engine::MeshRenderer>();
}

void WarningMark::SetKind(WarningKind kind) {
    if (kind == m_kind) return;
    m_kind = kind;
    // Forced because the test in Refresh compares the version and the strength, not the kind.
    Refresh(true);
}

// A watcher tells its marks every frame; what it tells them again changes nothing, and the
// mark's own LateUpdate still follows the options within the frame.
void WarningMark::SetStrength(float strength) {
    const float clamped = std::clamp(strength, 0.0f, 1.0f);
    // Before Awake there is no renderer and m_refreshed stays false; the value is stored, and a
    // later Refresh uses it.
    if (clamped == m_strength && m_refreshed) return;
    m_strength = clamped;
    Refresh(false);
}

void WarningMark::SetWanted(bool wanted) {
    if (wanted == m_wanted && m_refreshed) return;
    m_wanted = wanted;
    Refresh(false);
}

bool WarningMark::Drawn() const { return m_renderer && m_renderer->enabled(); }

void WarningMark::LateUpdate() { Refresh(false); }

void WarningMark::Refresh(bool force) {
    if (!m_renderer) return;
    m_refreshed = true;
    const PresentationOptions& options = PresentationOptions::Current();
    const bool show = m_wanted && options.ShowWarning(m_kind);
    if (m_renderer->enabled() != show) m_renderer->SetEnabled(show);
    // Leaves before the version and strength are recorded, so a change to either while hidden is
    // still noticed when the mark shows again.
    if (!show) return;
    // Compared with the strength last built, not last set, so small steps add up: from 0.60, 0.61
    // is skipped but 0.63 rebuilds. The initial -1 makes the first visible pass build.
    if (!force && options.Version() == m_seenVersion && std::abs(m_builtStrength - m_strength) < 0.02f) return;
    m_seenVersion = options.Version();
    m_builtStrength = m_strength;
    m_renderer->SetParts(Parts(m_kind, options.WarningShapes(), m_strength));
    SetGlow(*m_renderer, glm::vec3(Color(m_kind)) * (0.15f + 0.35f * m_strength));
}
