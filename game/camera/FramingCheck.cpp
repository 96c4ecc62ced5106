/*
 * Judges whether the board can be read on a given screen size. CheckFraming asks the camera
 * manager for its planned view and the display parts, gathers the objects that matter, and
 * projects the corners of each one's drawn box to pixels. The resulting rectangle is tested
 * against the screen margins and then against the display parts. DrawnBounds supplies the boxes,
 * built up from the primitive meshes of the active renderers.
 */
#include "game/camera/FramingCheck.h"

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/CameraFraming.h"
#include "game/camera/PlayerCameraManager.h"
#include "game/camera/ScreenFurniture.h"
#include "game/enemies/MovingEnemy.h"
#include "game/enemies/SoulEnemy.h"
#include "game/grid/Tile.h"
#include "game/level/ArrowPickup.h"
#include "game/level/LanternPickup.h"
#include "game/level/PickUp.h"
#include "game/levers/Lever_Manager.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace {

// Half the size of each primitive as the renderer builds it (centred on the origin).
glm::vec3 HalfExtent(engine::PrimitiveMesh mesh) {
    switch (mesh) {
        case engine::PrimitiveMesh::Capsule:
        case engine::PrimitiveMesh::Cylinder: return {0.5f, 1.0f, 0.5f};
        case engine::PrimitiveMesh::Plane: return {5.0f, 0.0f, 5.0f};
        case engine::PrimitiveMesh::Quad: return {0.5f, 0.5f, 0.0f};
        // Shapes not listed above are boxed as a unit cube.
        default: return glm::vec3(0.5f);
    }
}

// Turns the eight corners into world space and keeps their axis-aligned box, so a rotated mesh
// gets a looser one: a unit cube turned 45 degrees about y grows from 0.5 to about 0.71 half-width
// in x and z.
void Grow(std::optional<WorldBox>& box, const glm::mat4& model, engine::PrimitiveMesh mesh) {
    const glm::vec3 h = HalfExtent(mesh);
    for (float x : {-h.x, h.x})
        for (float y : {-h.y, h.y})
            for (float z : {-h.z, h.z}) {
                const glm::vec3 p(model * glm::vec4(x, y, z, 1.0f));
                // Seeded with the first corner, since a box starting at zero would always take in
                // the world origin.
                if (!box) box = WorldBox{p, p};
                box->min = glm::min(box->min, p);
                box->max = glm::max(box->max, p);
            }
}

}  // namespace

const std::vector<ScreenShape>& CheckedScreenShapes() {
    static const std::vector<ScreenShape> shapes = {
        {"16:9", {1280.0f, 720.0f}}, {"4:3", {1024.0f, 768.0f}}, {"9:16", {720.0f, 1280.0f}}, {"9:19.5", {720.0f, 1560.0f}}};
    return shapes;
}

std::optional<WorldBox> DrawnBounds(engine::GameObject& object, bool withChildren) {
    std::optional<WorldBox> box;
    const std::vector<engine::MeshRenderer*> renderers =
        withChildren ? object.GetComponentsInChildren<engine::MeshRenderer>() : object.GetComponents<engine::MeshRenderer>();
    for (engine::MeshRenderer* r : renderers) {
        if (!r->isActiveAndEnabled()) continue;
        const glm::mat4 model = r->localToWorld();
        // A renderer without parts is measured by its single mesh; otherwise the parts alone
        // count.
        if (r->parts().empty()) {
            Grow(box, model, r->mesh());
            continue;
        }
        // Each part is scaled, then rotated, then moved, and only then placed by the renderer's
        // own matrix; another order would shift or skew the box.
        for (const engine::MeshPart& part : r->parts())
            Grow(box, model * glm::translate(glm::mat4(1.0f), part.offset) * glm::mat4_cast(part.rotation) *
                          glm::scale(glm::mat4(1.0f), part.scale),
                 part.mesh);
    }
    return box;
}

std::vector<FramingFinding> CheckFraming(glm::vec2 screen) {
    std::vector<FramingFinding> findings;
    auto* manager = engine::FindObjectOfType<PlayerCameraManager>();
    if (!manager) {
        findings.push_back({"the level", "has no camera"});
        return findings;
    }
    const std::vector<engine::ScreenRect> furniture = manager->Furniture(screen);
    // The view the camera is heading for, not the eased one on screen, so a camera still moving
    // causes no false findings.
    const FramingView view = manager->PlannedView(screen, furniture);
    // The same margin PlannedView insets its free rectangles by; the two must agree, or a correct
    // fit could be reported as off screen.
    const float margin = kScreenMarginShare * std::min(screen.x, screen.y);
    const engine::ScreenRect safe{glm::vec2(margin), screen - glm::vec2(margin)};

    std::vector<engine::GameObject*> targets;
    // Positions are rounded to the nearest cell, so an object at x 2.4 is looked up in cell 2.
    auto inArea = [&](const engine::GameObject& go) { return manager->InArea(glm::ivec3(glm::round(go.transform().position()))); };
    for (Tile* tile : engine::FindObjectsOfType<Tile>())
        if (inArea(tile->gameObject())) targets.push_back(&tile->gameObject());
    for (auto* e : engine::FindObjectsOfType<MovingEnemy>())
        if (e->IsAlive()) targets.push_back(&e->gameObject());
    for (auto* e : engine::FindObjectsOfType<SoulEnemy>())
        if (e->IsAlive()) targets.push_back(&e->gameObject());
    for (auto* c : engine::FindObjectsOfType<Lever_Manager>()) targets.push_back(&c->gameObject());
    for (auto* c : engine::FindObjectsOfType<PickUp>()) targets.push_back(&c->gameObject());
    for (auto* c : engine::FindObjectsOfType<ArrowPickup>()) targets.push_back(&c->gameObject());
    for (auto* c : engine::FindObjectsOfType<LanternPickup>()) targets.push_back(&c->gameObject());
    if (engine::GameObject* hero = engine::FindWithTag("Player")) targets.push_back(hero);

    for (engine::GameObject* go : targets) {
        // Enemies, pickups and levers of another area are that area's business.
        const bool tile = go->GetComponent<Tile>() != nullptr;
        // Tiles were filtered by area when gathered, and the hero is judged wherever he stands.
        if (!go->CompareTag("Player") && !tile && !inArea(*go)) continue;
        // Whoever stands on a tile is its child: a tile is judged by its own cube.
        const std::optional<WorldBox> box = DrawnBounds(*go, !tile);
        if (!box) continue;
        // Starts inside out, so the first projected corner sets both ends.
        glm::vec2 lo(1e30f), hi(-1e30f);
        bool behind = false;
        for (int i = 0; i < 8; ++i) {
            // The three bits of i choose max or min on x, y and z: i = 5 gives max x, min y, max
            // z.
            const glm::vec3 corner((i & 1) ? box->max.x : box->min.x, (i & 2) ? box->max.y : box->min.y,
                                   (i & 4) ? box->max.z : box->min.z);
            const glm::vec3 p = ProjectPoint(view, screen, corner);
            // One corner at or behind the eye is enough. Its pixel position is meaningless there,
            // which is why this reason is tested before the screen edges.
            behind = behind || p.z <= 0.0f;
            lo = glm::min(lo, glm::vec2(p));
            hi = glm::max(hi, glm::vec2(p));
        }
        std::string why;
        // Only the first reason that applies is kept: an object past both the left and the bottom
        // edge is reported as left. The display test uses the rectangle around the whole projected
        // box, so it can report an object whose visible shape just misses the part.
        if (behind) why = "behind the camera";
        else if (lo.x < safe.min.x) why = "off screen at the left";
        else if (hi.x > safe.max.x) why = "off screen at the right";
        else if (lo.y < safe.min.y) why = "off screen at the bottom";
        else if (hi.y > safe.max.y) why = "off screen at the top";
        else if (std::any_of(furniture.begin(), furniture.end(),
                             [&](const engine::ScreenRect& f) { return Overlaps(f, engine::ScreenRect{lo, hi}); }))
            why = "under the display";
        if (!why.empty()) findings.push_back({go->name(), why});
    }
    return findings;
}
