/*
 * Stores colliders in reusable records and answers ray, sphere and trigger queries over them.
 * Linking files a record either in the grid cells its bounds reach or in a list of large ones, and
 * queries go through both, using a stamp per record to test each candidate once. Anything that
 * changes a shape must unlink with the old shape and link with the new one. Trigger steps compare
 * the pairs overlapping now with the stored set and report the difference through the listener.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace engine {
namespace {

// A collider spanning more cells than this is tested by every query instead of being listed
// in each cell (a big floor or volume would otherwise cost a listing per cell it covers).
constexpr std::int64_t kLargeCells = 64;

// Listed in cells: within the world bound (false for bounds that are not numbers) and small.
bool Listable(const Bounds& b, const CellRange& cells) {
    // Both limits are inclusive: a block of 4 x 4 x 4 = 64 cells is still listed, while 5 x 4 x 4
    // = 80 makes the collider large.
    const glm::vec3 bound(PhysicsWorld::kWorldBound);
    return glm::all(glm::greaterThanEqual(b.min, -bound)) && glm::all(glm::lessThanEqual(b.max, bound)) &&
           cells.Count() <= kLargeCells;
}

// Equal distances fall back to the record index, so the order does not depend on which cell was
// visited first.
void SortHits(std::vector<PhysicsWorld::Hit>& hits) {
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider.index < b.collider.index;
    });
}

}  // namespace

PhysicsWorld::PhysicsWorld(float cellSize) : m_grid(cellSize) {}

// --- colliders

ColliderId PhysicsWorld::Add(const ColliderDesc& desc) {
    std::uint32_t index;
    if (!m_freeRecords.empty()) {
        index = m_freeRecords.back();
        m_freeRecords.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_records.size());
        m_records.emplace_back();
    }
    Record& r = m_records[index];
    r.desc = desc;
    r.alive = true;
    // NextStamp never returns 0, so a reused record cannot pass for one already visited by the
    // next query.
    r.stamp = 0;
    if (desc.isTrigger) m_triggers.push_back(index);
    Link(index);
    LayerChanged(desc.layer);
    ++m_count;
    return {index, r.generation};
}

void PhysicsWorld::Remove(ColliderId id) {
    Record* r = Find(id);
    if (!r) return;
    // Exits are collected while both records still hold their user pointers and generations, and
    // delivered last, when the world is consistent again. A listener may then add colliders, which
    // can reuse this record or move the whole array, so r must not be used after delivery starts.
    std::vector<TriggerEvent> exits;
    for (auto it = m_pairs.begin(); it != m_pairs.end();) {
        auto [t, b] = *it;
        if (t != id.index && b != id.index) {
            ++it;
            continue;
        }
        exits.push_back({TriggerEvent::Kind::Exit, {t, m_records[t].generation}, {b, m_records[b].generation},
                         m_records[t].desc.user, m_records[b].desc.user});
        it = m_pairs.erase(it);
    }
    // Must come before the description is reset, because Unlink works out the cells from the
    // stored shape.
    Unlink(id.index);
    LayerChanged(r->desc.layer);
    if (r->desc.isTrigger) std::erase(m_triggers, id.index);
    r->alive = false;
    r->desc = {};
    // Makes every id handed out for this record so far invalid before the index can be reused.
    ++r->generation;
    m_freeRecords.push_back(id.index);
    --m_count;
    for (auto& e : exits) Deliver(e);
}

void PhysicsWorld::SetShape(ColliderId id, const Shape& shape) {
    Record* r = Find(id);
    if (!r) return;
    LayerChanged(r->desc.layer);
    CellRange before = m_grid.ItemCells(ShapeBounds(r->desc.shape));
    const Bounds bounds = ShapeBounds(shape);
    CellRange after = m_grid.ItemCells(bounds);
    // Skipping the relink also skips growing m_extent; the one-cell margin added in Link covers
    // moves that stay within the same cells.
    if (!r->large && before.min == after.min && before.max == after.max && Listable(bounds, after)) {
        r->desc.shape = shape;   // still in the same cells: the common small move
        return;
    }
    // Unlink needs the old shape to find the cells the record is listed in, so the new one is
    // stored only afterwards.
    Unlink(id.index);
    r->desc.shape = shape;
    Link(id.index);
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
    if (Record* r = Find(id)) {
        // Both layers are marked, so a caller watching only the old or only the new one notices
        // the move.
        LayerChanged(r->desc.layer);
        LayerChanged(layer);
        r->desc.layer = layer;
    }
}

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger) {
    Record* r = Find(id);
    // Returning on an unchanged value keeps each trigger in m_triggers once. Pairs already stored
    // are left alone here; the next step no longer finds them and reports their exits.
    if (!r || r->desc.isTrigger == isTrigger) return;
    LayerChanged(r->desc.layer);
    r->desc.isTrigger = isTrigger;
    if (isTrigger)
        m_triggers.push_back(id.index);
    else
        std::erase(m_triggers, id.index);
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    if (Record* r = Find(id)) {
        // The record stays linked while disabled; Accepts and CurrentPairs skip it, so switching
        // costs no grid work.
        if (r->desc.enabled != enabled) LayerChanged(r->desc.layer);
        r->desc.enabled = enabled;
    }
}

std::uint64_t PhysicsWorld::LayerChanges(int layerMask) const {
    std::uint64_t sum = 0;
    for (int layer = 0; layer < 32; ++layer)
        if (layerMask >> layer & 1) sum += m_layerChanges[layer];
    return sum;
}

bool PhysicsWorld::IsValid(ColliderId id) const {
    // The index is checked first so the other tests never read past the array; the generation then
    // tells a reused record from the one the id was made for.
    return id.index < m_records.size() && m_records[id.index].alive && m_records[id.index].generation == id.generation;
}

const ColliderDesc& PhysicsWorld::Get(ColliderId id) const {
    if (!IsValid(id)) throw std::out_of_range("PhysicsWorld::Get: the collider was removed");
    return m_records[id.index].desc;
}

std::size_t PhysicsWorld::MemoryBytes() const {
    return m_records.capacity() * sizeof(Record) + m_freeRecords.capacity() * sizeof(std::uint32_t) +
           m_grid.MemoryBytes();
}

PhysicsWorld::Record* PhysicsWorld::Find(ColliderId id) { return IsValid(id) ? &m_records[id.index] : nullptr; }

void PhysicsWorld::Link(std::uint32_t index) {
    Record& r = m_records[index];
    Bounds b = ShapeBounds(r.desc.shape);
    CellRange cells = m_grid.ItemCells(b);
    r.large = !Listable(b, cells);
    if (r.large) {
        m_large.push_back(index);
        return;
    }
    m_grid.Insert(cells, index);
    glm::vec3 margin(m_grid.cellSize());
    // Grows only, as Unlink does not shrink it. With cells of size 1, bounds from -0.3 to 0.3
    // extend it to -1.3 and 1.3, enough for any later move inside cell 0, which spans -0.5 to 0.5.
    m_extent.min = glm::min(m_extent.min, b.min - margin);
    m_extent.max = glm::max(m_extent.max, b.max + margin);
}

void PhysicsWorld::Unlink(std::uint32_t index) {
    Record& r = m_records[index];
    // The flag set by the last Link says where the record is filed, so it must not change between
    // the two calls.
    if (r.large)
        std::erase(m_large, index);
    else
        m_grid.Erase(m_grid.ItemCells(ShapeBounds(r.desc.shape)), index);
}

std::uint32_t PhysicsWorld::NextStamp() {
    // 0 is kept to mean "never visited", so after a wrap counting restarts at 1 with all records
    // cleared.
    if (++m_stamp == 0) {   // wrapped: forget every old stamp
        for (auto& r : m_records) r.stamp = 0;
        m_stamp = 1;
    }
    return m_stamp;
}

// --- queries

bool PhysicsWorld::Accepts(const Record& r, int layerMask) const {
    // A layer outside 0..31 is in no mask.
    const bool inMask = static_cast<unsigned>(r.desc.layer) < 32u && (layerMask >> r.desc.layer & 1);
    return r.alive && r.desc.enabled && inMask && (queriesHitTriggers || !r.desc.isTrigger);
}

std::optional<PhysicsWorld::Ray> PhysicsWorld::MakeRay(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                       float radius) const {
    float length = glm::length(direction);
    // The comparisons are negated so that NaN is refused too. Infinity is allowed as a distance,
    // and dividing by the length makes distances world units whatever the direction's length.
    if (!(length > 0.0f) || !(maxDistance >= 0.0f) || !(radius >= 0.0f)) return std::nullopt;
    return Ray{origin, direction / length, maxDistance, radius};
}

std::optional<PhysicsWorld::Hit> PhysicsWorld::Test(std::uint32_t index, const Ray& ray) const {
    const Record& r = m_records[index];
    auto cast = Cast(r.desc.shape, ray.origin, ray.dir, ray.maxDistance, ray.radius);
    if (!cast) return std::nullopt;
    // The cast gives the sphere's centre at contact; stepping back along the normal by the radius
    // gives the surface point. A centre at y = 1.5 with radius 0.5 and an upward normal touches at
    // y = 1.
    glm::vec3 centre = ray.origin + ray.dir * cast->distance;
    return Hit{{index, r.generation}, r.desc.user, centre - cast->normal * ray.radius, cast->normal, cast->distance};
}

template <class Visit>
void PhysicsWorld::Walk(const Ray& ray, Visit&& visit) {
    // Offers each candidate near the ray to visit once, roughly from near to far. The value visit
    // returns can only shorten the remaining walk, which is how a nearest-hit query stops early.
    const std::uint32_t stamp = NextStamp();
    float limit = ray.maxDistance;
    auto offer = [&](std::uint32_t index) {
        Record& r = m_records[index];
        if (r.stamp == stamp) return;
        r.stamp = stamp;
        limit = std::min(limit, visit(index));
    };
    // Large colliders are in no cell, so they come first; a hit among them already shortens the
    // cell walk.
    for (std::size_t i = 0; i < m_large.size(); ++i) offer(m_large[i]);

    // Clip the ray to where anything is listed, so an endless ray ends.
    if (m_extent.min.x > m_extent.max.x) return;   // nothing was ever listed
    // Intersects the ray with the extent, grown by the radius, one axis at a time. From x = -10
    // along +x, an extent from -2 to 3 gives t0 = 8 and t1 = 13. A zero direction component would
    // divide by zero, so that axis only checks whether the origin lies between the limits.
    float t0 = 0.0f, t1 = limit;
    for (int i = 0; i < 3; ++i) {
        float lo = m_extent.min[i] - ray.radius, hi = m_extent.max[i] + ray.radius;
        if (ray.dir[i] == 0.0f) {
            if (ray.origin[i] < lo || ray.origin[i] > hi) return;
            continue;
        }
        float ta = (lo - ray.origin[i]) / ray.dir[i], tb = (hi - ray.origin[i]) / ray.dir[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (!(t0 <= t1)) return;

    // Cell walk (3D DDA); a swept sphere also visits the cells within its radius of each
    // cell the centre passes, skipping those the previous block already covered.
    const float size = m_grid.cellSize();
    // Tolerance for rounding, so a cell whose face lies right at the end of the ray is still
    // visited.
    const float slack = 1e-4f * size;
    glm::ivec3 cell = m_grid.CellOf(ray.origin + ray.dir * t0);
    glm::ivec3 step(0);
    glm::vec3 tMax(kInfinity), tDelta(kInfinity);
    for (int i = 0; i < 3; ++i) {
        if (ray.dir[i] == 0.0f) continue;
        step[i] = ray.dir[i] > 0.0f ? 1 : -1;
        // Distance from the origin, not from t0, to the next cell face. With size 1 and origin x =
        // 0.2 in cell 0, going +x reaches the face at 0.5 after 0.3, and going -x reaches -0.5
        // after 0.7; each further face is tDelta away.
        tMax[i] = ((static_cast<float>(cell[i]) + 0.5f * static_cast<float>(step[i])) * size - ray.origin[i]) / ray.dir[i];
        tDelta[i] = size / std::abs(ray.dir[i]);
    }
    // The walk crosses at most the extent's cells on each axis; counting them ends it even where
    // a far origin leaves too few bits to advance tMax.
    const glm::vec3 span = (m_extent.max - m_extent.min) / size;
    // A span of 10, 5 and 5 cells allows 20 + 8 = 28 rounds. The cap keeps the conversion to an
    // integer in range.
    auto budget = static_cast<std::int64_t>(std::min(span.x + span.y + span.z, 1e12f)) + 8;
    // Starts empty (max below min), so the first block is visited whole.
    CellRange previous;
    while (budget-- > 0) {
        if (ray.radius > 0.0f) {
            // With size 1 and radius 0.3 the reach is 0.8, so from cell 0 the block is -1 to 1 on
            // each axis, 27 cells. After a step to x = 1 it covers 0 to 2 there, and only the 9
            // cells at x = 2 are new.
            glm::vec3 centre = glm::vec3(cell) * size;
            glm::vec3 reach(0.5f * size + ray.radius);
            CellRange block = m_grid.QueryCells({centre - reach, centre + reach});
            for (int x = block.min.x; x <= block.max.x; ++x)
                for (int y = block.min.y; y <= block.max.y; ++y)
                    for (int z = block.min.z; z <= block.max.z; ++z)
                        if (!previous.Contains({x, y, z})) m_grid.ForEachInCell({x, y, z}, offer);
            previous = block;
        } else {
            m_grid.ForEachInCell(cell, offer);
        }
        // Crosses the nearest face; on a tie the lower axis goes first and the other follows in
        // the next round.
        int axis = tMax.x <= tMax.y ? (tMax.x <= tMax.z ? 0 : 2) : (tMax.y <= tMax.z ? 1 : 2);
        // Once the next face lies beyond the best hit or the extent, cells further on cannot hold
        // anything nearer.
        if (tMax[axis] > std::min(t1, limit) + slack) return;
        cell[axis] += step[axis];
        tMax[axis] += tDelta[axis];
    }
}

std::optional<PhysicsWorld::Hit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                       int layerMask) {
    return SphereCast(origin, 0.0f, direction, maxDistance, layerMask);
}

std::optional<PhysicsWorld::Hit> PhysicsWorld::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                          float maxDistance, int layerMask) {
    auto ray = MakeRay(origin, direction, maxDistance, radius);
    if (!ray) return std::nullopt;
    std::optional<Hit> best;
    Walk(*ray, [&](std::uint32_t index) {
        if (Accepts(m_records[index], layerMask)) {
            auto hit = Test(index, *ray);
            // On equal distances the lower index wins, matching the order of SortHits, so the
            // result does not depend on visiting order.
            if (hit && (!best || hit->distance < best->distance ||
                        (hit->distance == best->distance && hit->collider.index < best->collider.index)))
                best = hit;
        }
        return best ? best->distance : kInfinity;
    });
    return best;
}

std::vector<PhysicsWorld::Hit> PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                        int layerMask) {
    std::vector<Hit> hits;
    auto ray = MakeRay(origin, direction, maxDistance, 0.0f);
    if (!ray) return hits;
    Walk(*ray, [&](std::uint32_t index) {
        if (Accepts(m_records[index], layerMask))
            if (auto hit = Test(index, *ray)) hits.push_back(*hit);
        // Never shortens the walk, since colliders behind the first hit are wanted too.
        return kInfinity;
    });
    SortHits(hits);
    return hits;
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, int layerMask) {
    std::vector<ColliderId> found;
    if (!(radius >= 0.0f)) return found;
    const std::uint32_t stamp = NextStamp();
    auto consider = [&](std::uint32_t index) {
        Record& r = m_records[index];
        if (r.stamp == stamp) return;
        r.stamp = stamp;
        // The cells only cover the cube around the sphere; this exact test drops what lies in its
        // corners and keeps colliders that just touch.
        if (Accepts(r, layerMask) && SignedDistance(r.desc.shape, center) <= radius)
            found.push_back({index, r.generation});
    };
    for (auto index : m_large) consider(index);
    m_grid.ForEachInRange(m_grid.QueryCells({center - glm::vec3(radius), center + glm::vec3(radius)}), consider);
    return found;
}

// --- triggers

void PhysicsWorld::Deliver(const TriggerEvent& e) {
    if (m_listener) m_listener(e);
}

std::vector<PhysicsWorld::Pair> PhysicsWorld::CurrentPairs() {
    std::vector<Pair> now;
    for (std::uint32_t t : m_triggers) {
        const Record& trigger = m_records[t];
        if (!trigger.desc.enabled) continue;
        // A new stamp for each trigger, because one body may lie in several triggers and must be
        // considered for each.
        const std::uint32_t stamp = NextStamp();
        auto consider = [&](std::uint32_t b) {
            Record& body = m_records[b];
            if (body.stamp == stamp) return;
            body.stamp = stamp;
            if (b != t && body.desc.enabled && !body.desc.isTrigger && Overlaps(trigger.desc.shape, body.desc.shape))
                now.emplace_back(t, b);
        };
        for (auto index : m_large) consider(index);
        m_grid.ForEachInRange(m_grid.QueryCells(ShapeBounds(trigger.desc.shape)), consider);
    }
    // Sorted the same way as the m_pairs set, which the comparisons in StepTriggers and
    // HasUnreportedPairs depend on.
    std::sort(now.begin(), now.end());
    return now;
}

void PhysicsWorld::SyncTriggersQuietly() {
    const std::vector<Pair> now = CurrentPairs();
    // Takes the present overlaps as already reported, so the next step raises no enter for them.
    m_pairs = std::set<Pair>(now.begin(), now.end());
}

bool PhysicsWorld::HasUnreportedPairs() {
    const std::vector<Pair> now = CurrentPairs();
    return !std::equal(now.begin(), now.end(), m_pairs.begin(), m_pairs.end());
}

void PhysicsWorld::StepTriggers() {
    if (m_steppingTriggers) return;   // a listener stepping again would report pairings twice
    m_steppingTriggers = true;
    // Clears the flag on every way out, including an exception thrown by a listener.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_steppingTriggers};

    const std::vector<Pair> now = CurrentPairs();

    std::vector<Pair> ended, begun;
    // With (1,4) and (2,5) stored and (2,5) and (3,4) overlapping now, (1,4) has ended and (3,4)
    // has begun.
    std::set_difference(m_pairs.begin(), m_pairs.end(), now.begin(), now.end(), std::back_inserter(ended));
    std::set_difference(now.begin(), now.end(), m_pairs.begin(), m_pairs.end(), std::back_inserter(begun));
    auto idOf = [&](std::uint32_t index) { return ColliderId{index, m_records[index].generation}; };
    std::vector<TriggerEvent> events;
    // User pointers stay null until the event's turn; the generations taken here reveal a record
    // removed, or reused, in the meantime.
    for (auto [t, b] : ended) events.push_back({TriggerEvent::Kind::Exit, idOf(t), idOf(b), nullptr, nullptr});
    for (auto [t, b] : begun) events.push_back({TriggerEvent::Kind::Enter, idOf(t), idOf(b), nullptr, nullptr});

    // Listeners may add, remove, move or switch colliders: each event is checked against the
    // world as it is when its turn comes.
    for (auto e : events) {
        Pair pair{e.trigger.index, e.body.index};
        if (!IsValid(e.trigger) || !IsValid(e.body)) continue;   // removed: its exit was reported then
        // The stored set is updated before delivery in both branches: if a listener removes a
        // collider on entering, Remove finds the pair and reports its exit, and an exit being
        // delivered is not reported again.
        if (e.kind == TriggerEvent::Kind::Exit) {
            if (!m_pairs.erase(pair)) continue;
        } else {
            const ColliderDesc& t = m_records[pair.first].desc;
            const ColliderDesc& b = m_records[pair.second].desc;
            if (!t.enabled || !t.isTrigger || !b.enabled || b.isTrigger || !m_pairs.insert(pair).second) continue;
        }
        e.triggerUser = m_records[pair.first].desc.user;
        e.bodyUser = m_records[pair.second].desc.user;
        Deliver(e);
    }
}

}  // namespace engine
