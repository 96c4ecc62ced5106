#pragma once
// The physics query world: plain collider records in a uniform-grid broadphase, the ray,
// sphere-cast and overlap queries over them, and the trigger bookkeeping run after each
// fixed step. It knows nothing of game objects: a record carries an opaque user pointer
// (the Collider component, when there is one).
//
// Query rules, for every query:
// - Disabled colliders and colliders outside the layer mask are never reported.
// - Trigger colliders are reported like any other while queriesHitTriggers is true (the
//   default); set it false to make every query pass through triggers.
// - A collider whose interior holds a ray's origin, or that a sphere cast's sphere already
//   overlaps where it starts, is not reported (a neighbour search from the centre of a tile
//   never finds that tile). Touching at the start does count: a ray starting on a face and
//   heading inwards hits at distance 0.
// - Rays that only graze a collider (along a face, or at a single point) do not hit it.
// - A direction of zero length, a negative distance or a negative radius finds nothing.
// - Colliders of any size and place, even non-finite, cost bounded work and memory: one that
//   reaches beyond kWorldBound or over many cells is tested by every query instead of being
//   listed in cells, and rays walk cells only where something is listed.
#include "engine/physics/CellGrid.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Shapes.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace engine {

struct ColliderId {
    std::uint32_t index = 0xFFFFFFFFu;
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0xFFFFFFFFu; }
    friend bool operator==(ColliderId, ColliderId) = default;
};

struct ColliderDesc {
    Shape shape;
    int layer = Layers::Default;   // 0..31
    bool isTrigger = false;
    bool enabled = true;
    void* user = nullptr;
};

class PhysicsWorld {
public:
    struct Hit {
        ColliderId collider;
        void* user = nullptr;
        glm::vec3 point{0.0f};    // on the collider's surface
        glm::vec3 normal{0.0f};   // the collider's outward surface normal there
        float distance = 0.0f;    // along the ray (for a sphere cast: how far the sphere travelled)
    };

    struct TriggerEvent {
        enum class Kind { Enter, Exit };
        Kind kind;
        ColliderId trigger;
        ColliderId body;
        void* triggerUser;
        void* bodyUser;
    };
    using TriggerListener = std::function<void(const TriggerEvent&)>;

    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Colliders within this distance of the origin on every axis are listed in cells.
    static constexpr float kWorldBound = 1e5f;

    explicit PhysicsWorld(float cellSize = 1.0f);

    // --- colliders. An id stays valid until Remove; a removed id is refused by every call
    // (a reused slot gets a new generation).
    ColliderId Add(const ColliderDesc& desc);
    // Leaving every trigger pairing at once: the exits are reported from inside this call,
    // while both sides still exist, so a trigger's count of occupants stays right.
    void Remove(ColliderId id);
    // Moving or resizing: the cells change only where the bounds cross a cell boundary.
    void SetShape(ColliderId id, const Shape& shape);
    void SetLayer(ColliderId id, int layer);
    void SetTrigger(ColliderId id, bool isTrigger);
    // A collider switched off is passed through by queries; a trigger pairing it was in ends at
    // the next trigger step (reported as an exit), and one switched on around a body begins there.
    void SetEnabled(ColliderId id, bool enabled);
    bool IsValid(ColliderId id) const;
    const ColliderDesc& Get(ColliderId id) const;   // id must be valid
    std::size_t colliderCount() const { return m_count; }
    // Rises whenever a collider on one of the mask's layers is added, removed, moved or
    // reshaped, switched on or off, or made a trigger or not (a layer change counts for both
    // layers): while it and queriesHitTriggers stand, a query over those layers answers as before.
    std::uint64_t LayerChanges(int layerMask) const;
    const CellGrid& grid() const { return m_grid; }
    std::size_t MemoryBytes() const;   // records and cells

    bool queriesHitTriggers = true;

    // --- queries; directions need not be normalised.
    std::optional<Hit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                               int layerMask = Layers::DefaultRaycastLayers);
    // Every collider the ray enters, each once, nearest first.
    std::vector<Hit> RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                                int layerMask = Layers::DefaultRaycastLayers);
    // The first collider a sphere of the radius meets when swept from origin along direction.
    std::optional<Hit> SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance = kInfinity,
                                  int layerMask = Layers::DefaultRaycastLayers);
    // Every collider touching or inside the sphere, in no particular order.
    std::vector<ColliderId> OverlapSphere(glm::vec3 center, float radius, int layerMask = Layers::AllLayers);

    // --- triggers. Compares, for every enabled trigger, the enabled non-trigger colliders
    // (bodies) overlapping it now with those of the previous step, and reports each pairing
    // that ended (exits first), then each that began, ordered by the colliders' indices. A
    // listener may change the world; an event whose pairing that change already settled is
    // dropped.
    void StepTriggers();
    // Takes the pairings as they are now for the ones reported, without reporting anything:
    // bodies put in place (a position restored) are where they already were, not arriving.
    void SyncTriggersQuietly();
    // A pairing began or ended since the last trigger step: the next one will report it.
    bool HasUnreportedPairs();
    void SetTriggerListener(TriggerListener listener) { m_listener = std::move(listener); }
    std::size_t pairCount() const { return m_pairs.size(); }

private:
    struct Record {
        ColliderDesc desc;
        std::uint32_t generation = 0;
        std::uint32_t stamp = 0;   // last query that looked at it: a collider in several cells is tested once
        bool alive = false;
        bool large = false;        // spans too many cells: kept in m_large, tested by every query
    };
    using Pair = std::pair<std::uint32_t, std::uint32_t>;   // (trigger index, body index)

    struct Ray {
        glm::vec3 origin;
        glm::vec3 dir;   // unit length
        float maxDistance;
        float radius;    // 0 for a plain ray
    };
    std::optional<Ray> MakeRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, float radius) const;

    bool Accepts(const Record& r, int layerMask) const;
    void Link(std::uint32_t index);
    void Unlink(std::uint32_t index);
    Record* Find(ColliderId id);
    std::uint32_t NextStamp();
    // Calls visit(index) for every collider that may meet the ray or swept sphere, in cells
    // along it, nearest cells first; visit returns the distance beyond which nothing more is
    // wanted (kInfinity to see everything).
    template <class Visit>
    void Walk(const Ray& ray, Visit&& visit);
    std::optional<Hit> Test(std::uint32_t index, const Ray& ray) const;
    void Deliver(const TriggerEvent& e);
    std::vector<Pair> CurrentPairs();   // sorted

    CellGrid m_grid;
    std::vector<Record> m_records;
    std::vector<std::uint32_t> m_freeRecords;
    std::vector<std::uint32_t> m_large;
    std::vector<std::uint32_t> m_triggers;
    std::size_t m_count = 0;
    std::uint32_t m_stamp = 0;
    std::uint64_t m_layerChanges[32] = {};
    void LayerChanged(int layer) {
        if (static_cast<unsigned>(layer) < 32u) ++m_layerChanges[layer];
    }
    // Bounds of everything ever listed in cells, grown by a cell: an endless ray walks only
    // within it.
    Bounds m_extent{glm::vec3(kInfinity), glm::vec3(-kInfinity)};

    std::set<Pair> m_pairs;   // the pairings reported as entered and not yet as left
    TriggerListener m_listener;
    bool m_steppingTriggers = false;
};

}  // namespace engine
