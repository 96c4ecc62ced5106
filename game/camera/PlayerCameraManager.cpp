#include "game/camera/PlayerCameraManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCameraTargetLocation.h"
#include "game/camera/ScreenFurniture.h"
#include "game/grid/Tile.h"
#include "game/level/MovingPlatform.h"
#include "game/narrative/DialogueTrigger.h"
#include "game/narrative/HeadsUpDisplay.h"
#include "game/player/PlayerStart.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

// Room kept on screen around a tile: beside it for a body on a side face, and above a free top
// for a body standing there (the fiend floats about 1.5 over its feet).
constexpr float kSideRoom = 0.7f;
constexpr float kHeadRoom = 1.4f;

glm::ivec3 CellOf(glm::vec3 p) { return glm::ivec3(glm::round(p)); }

bool SameRects(std::span<const engine::ScreenRect> a, std::span<const engine::ScreenRect> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const engine::ScreenRect& x, const engine::ScreenRect& y) { return x.min == y.min && x.max == y.max; });
}

// How large the fitted board looks: the lens's spread over its distance; smaller is larger.
float Spread(const FramingView& v) {
    return std::tan(glm::radians(v.fieldOfView) * 0.5f) * glm::length(v.position - v.lookAt);
}

// The views fitted lately on this thread, by everything a fit reads. A fit is the frame's
// dearest sum and depends on nothing else, and a level built again (a reload, the solver's
// after every death) asks for the views it asked for before.
struct FitInputs {
    std::vector<glm::vec3> points;
    glm::vec3 offset{0.0f};
    float fallback = 0.0f;
    glm::vec2 screen{0.0f};
    std::vector<engine::ScreenRect> furniture;
    bool operator==(const FitInputs& o) const {
        return offset == o.offset && fallback == o.fallback && screen == o.screen && points == o.points &&
               SameRects(furniture, o.furniture);
    }
};

struct RecentFits {
    static constexpr std::size_t kKept = 8;
    std::vector<std::pair<FitInputs, FramingView>> fits;
    std::size_t next = 0;   // the one to replace once full
};

thread_local RecentFits t_recentFits;

struct FramingMode {
    bool onlyOnRestore = false;
};

}  // namespace

void PlayerCameraManager::FrameOnlyOnRestore(engine::Engine& engine) {
    engine.GetService<engine::PerEngine<FramingMode>>().value.onlyOnRestore = true;
}

void PlayerCameraManager::Start() {
    m_CameraCurrentTargetLocationIndex = 0;
    m_virtualCamera = GetComponentInParent<engine::FollowCamera>();
    // Once more now the camera is surely known (a level without a player start never called
    // SetVirtualCamera).
    if (m_placement) Apply(m_placement.get());
    else ApplyStartPlacement();
}

void PlayerCameraManager::SetVirtualCamera(engine::FollowCamera* Camera) {
    m_virtualCamera = Camera;
    auto placements = engine::FindObjectsOfType<PlayerCameraTargetLocation>();
    std::sort(placements.begin(), placements.end(),
              [](auto* a, auto* b) { return a->InstanceId() < b->InstanceId(); });
    m_TargetLocations.assign(placements.begin(), placements.end());
    m_player = engine::FindWithTag("Player");
    ApplyStartPlacement();
    m_CameraCurrentTargetLocationIndex = -1;
}

void PlayerCameraManager::ChangeCameraTargetLocation(std::int32_t targetLocationIndex) {
    if (targetLocationIndex == 0) {
        ApplyStartPlacement();
        m_CameraCurrentTargetLocationIndex = 0;
        return;
    }
    // Equal numbers are all applied in list order, so the last one stays.
    for (const auto& placement : m_TargetLocations) {
        if (!placement || placement->m_TargetLocationIndex != targetLocationIndex) continue;
        Apply(placement.get());
        m_CameraCurrentTargetLocationIndex = targetLocationIndex;
    }
}

void PlayerCameraManager::ApplyStartPlacement() {
    // The player start switches itself off once it has placed the hero; it still marks the
    // start placement.
    auto* start = engine::FindObjectOfType<PlayerStart>(true);
    Apply(start ? start->GetComponent<PlayerCameraTargetLocation>() : nullptr);
}

void PlayerCameraManager::Apply(PlayerCameraTargetLocation* placement) {
    m_placement = placement;
    m_pointsValid = false;
    m_fitValid = false;
    if (!m_virtualCamera) return;
    // The camera is placed here, from the area: the follow camera itself chases nothing.
    m_virtualCamera->SetFollow(nullptr);
    m_virtualCamera->SetLookAt(nullptr);
    if (placement) m_virtualCamera->SetFollowOffset(placement->FollowOffset());
}

bool PlayerCameraManager::InArea(glm::ivec3 cell) const { return !m_placement || m_placement->InArea(cell); }

const std::vector<glm::vec3>& PlayerCameraManager::AreaPoints() {
    if (m_pointsValid) return m_points;
    m_points.clear();
    const std::vector<Tile*> tiles = engine::FindObjectsOfType<Tile>();
    // Flat sorted lists rather than node-based sets: a level may hold 10^5 tiles.
    std::vector<glm::ivec3> held;
    held.reserve(tiles.size());
    for (const Tile* tile : tiles) held.push_back(CellOf(tile->transform().position()));
    auto before = [](const glm::ivec3& a, const glm::ivec3& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); };
    std::sort(held.begin(), held.end(), before);
    struct Column {
        int x, z;
        float bottom, top;
    };
    std::vector<Column> columns;   // (x, z): bottom, top
    columns.reserve(tiles.size());
    for (const Tile* tile : tiles) {
        const glm::vec3 at = tile->transform().position();
        const glm::ivec3 home = CellOf(at);
        const bool standable = !std::binary_search(held.begin(), held.end(), home + glm::ivec3(0, 1, 0), before);
        // A carried tile is seen at every stop of its platform.
        auto see = [&](glm::vec3 p) {
            const glm::ivec3 cell = CellOf(p);
            if (!InArea(cell)) return;
            // The cube, and above a top that can be stood on, room for a body with the fiend
            // hovering over its shoulder; a column keeps its lowest bottom and highest top.
            columns.push_back({cell.x, cell.z, p.y - 0.5f, p.y + (standable ? 0.5f + kHeadRoom : 0.5f)});
        };
        see(at);
        if (const auto* platform = tile->GetComponentInParent<MovingPlatform>()) {
            const glm::vec3 from = platform->transform().position();
            for (const glm::vec3& stop : platform->waypoints()) see(at + stop - from);
        }
    }
    auto columnBefore = [](const Column& a, const Column& b) { return std::tie(a.x, a.z) < std::tie(b.x, b.z); };
    std::stable_sort(columns.begin(), columns.end(), columnBefore);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (kept > 0 && columns[kept - 1].x == columns[i].x && columns[kept - 1].z == columns[i].z) {
            columns[kept - 1].bottom = std::min(columns[kept - 1].bottom, columns[i].bottom);
            columns[kept - 1].top = std::max(columns[kept - 1].top, columns[i].top);
        } else {
            columns[kept++] = columns[i];
        }
    }
    columns.resize(kept);
    // Each column's box, with room around it for a body on a side face. A column inside its
    // eight neighbours, none lower at the bottom or at the top, lies within their hull: the
    // lens need not see its corners (a floor of n tiles costs its rim, not 8n points).
    for (const Column& span : columns) {
        bool inside = true;
        for (int dx = -1; dx <= 1 && inside; ++dx)
            for (int dz = -1; dz <= 1 && inside; ++dz) {
                const Column key{span.x + dx, span.z + dz, 0.0f, 0.0f};
                const auto n = std::lower_bound(columns.begin(), columns.end(), key, columnBefore);
                inside = n != columns.end() && n->x == key.x && n->z == key.z && n->bottom <= span.bottom && n->top >= span.top;
            }
        if (inside) continue;
        for (float x : {-kSideRoom, kSideRoom})
            for (float z : {-kSideRoom, kSideRoom})
                for (float y : {span.bottom, span.top})
                    m_points.push_back({static_cast<float>(span.x) + x, y, static_cast<float>(span.z) + z});
    }
    m_pointsValid = true;
    return m_points;
}

void PlayerCameraManager::FindScreenParts() {
    m_hud = engine::FindObjectOfType<HeadsUpDisplay>();
    m_dialogues.clear();
    for (DialogueTrigger* d : engine::FindObjectsOfType<DialogueTrigger>(true)) m_dialogues.emplace_back(d);
    m_partsFound = true;
}

void PlayerCameraManager::Furniture(glm::vec2 screen, std::vector<engine::ScreenRect>& out) {
    if (!m_partsFound) FindScreenParts();
    m_dialogueScratch.clear();
    for (const auto& d : m_dialogues)
        if (d) m_dialogueScratch.push_back(d.get());
    ScreenFurniture(screen, m_hud.get(), m_dialogueScratch, out);
}

std::vector<engine::ScreenRect> PlayerCameraManager::Furniture(glm::vec2 screen) {
    std::vector<engine::ScreenRect> out;
    Furniture(screen, out);
    return out;
}

FramingView PlayerCameraManager::PlannedView(glm::vec2 screen, std::span<const engine::ScreenRect> furniture) {
    const std::vector<glm::vec3>& points = AreaPoints();
    glm::vec3 lo(0.0f), hi(0.0f);
    if (!points.empty()) {
        lo = hi = points.front();
        for (const glm::vec3& p : points) lo = glm::min(lo, p), hi = glm::max(hi, p);
    }
    const glm::vec3 offset = m_virtualCamera ? m_virtualCamera->FollowOffset() : glm::vec3(7.0f, 7.5f, -7.0f);
    const auto* lens = m_virtualCamera ? m_virtualCamera->GetComponent<engine::Camera>() : nullptr;
    const float fallback = lens ? lens->fieldOfView() : 35.0f;
    FitInputs inputs{points, offset, fallback, screen, {furniture.begin(), furniture.end()}};
    RecentFits& recent = t_recentFits;
    for (const auto& [seen, view] : recent.fits)
        if (seen == inputs) return view;
    const float margin = kScreenMarginShare * std::min(screen.x, screen.y);
    FramingView best;
    bool any = false;
    for (const engine::ScreenRect& free : FreeRectCandidates(screen, margin, furniture)) {
        FramingView v = FitView(points, 0.5f * (lo + hi), offset, screen, free, fallback);
        if (!any || Spread(v) < Spread(best)) best = v;
        any = true;
    }
    if (recent.fits.size() < RecentFits::kKept) {
        recent.fits.emplace_back(std::move(inputs), best);
    } else {
        recent.fits[recent.next] = {std::move(inputs), best};
        recent.next = (recent.next + 1) % RecentFits::kKept;
    }
    return best;
}

void PlayerCameraManager::LateUpdate() {
    if (m_shown && engine::Engine::Current().GetService<engine::PerEngine<FramingMode>>().value.onlyOnRestore) return;
    Frame();
}

void PlayerCameraManager::Frame() {
    if (!m_virtualCamera) return;
    const engine::Screen& screen = engine::Screen::Current();
    const glm::vec2 size(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
    Furniture(size, m_furniture);
    if (!m_fitValid || size != m_fitScreen || !SameRects(m_furniture, m_fitFurniture)) {
        if (m_fitValid && size != m_fitScreen) m_shown = false;   // a new screen shape: cut, do not ease
        m_target = PlannedView(size, m_furniture);
        m_fitScreen = size;
        m_fitFurniture = m_furniture;
        m_fitValid = true;
    }
    const float damping = m_virtualCamera->Damping();
    const float blend = !m_shown || damping <= 0.0f ? 1.0f : 1.0f - std::exp(-engine::Time::deltaTime() / damping);
    const glm::vec3 offset = glm::mix(m_view.position - m_view.lookAt, m_target.position - m_target.lookAt, blend);
    m_view.lookAt = glm::mix(m_view.lookAt, m_target.lookAt, blend);
    m_view.position = m_view.lookAt + offset;
    m_view.fieldOfView = glm::mix(m_view.fieldOfView, m_target.fieldOfView, blend);
    m_view.rotation = LookRotation(offset);
    m_shown = true;
    m_virtualCamera->transform().SetPositionAndRotation(m_view.position, m_view.rotation);
    if (auto* lens = m_virtualCamera->GetComponent<engine::Camera>()) lens->SetFieldOfView(m_view.fieldOfView);
}

void PlayerCameraManager::FinishRestore() {
    if (m_restoredIndex != m_CameraCurrentTargetLocationIndex) ChangeCameraTargetLocation(m_restoredIndex);
    if (!m_virtualCamera) return;
    m_virtualCamera->SnapToTarget();
    // The view is where a settled camera has it, not where the last eased frame left it: a tap
    // through the screen lands the same whatever was played before.
    m_shown = false;
    Frame();
}
