/*
 * Carries a platform and its riders between stops. Move picks the next stop, has Obstacle probe
 * the way there and only then opens a turn; UpdateMovement eases towards the stop each frame and
 * closes the turn on arrival. The stop sequence holds the target and direction, which are also
 * what gets saved.
 */
#include "game/level/MovingPlatform.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/board/Board.h"
#include "game/audio/AudioManager.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"

#include <algorithm>
#include <cmath>

using namespace Quenvale::Events;

namespace {
// A sphere this size at a cell's centre meets what fills the cell and nothing beside it.
constexpr float kCellProbe = 0.3f;
// Samples along a move, in tiles: finer than a cell, so no cell on the way is skipped.
constexpr float kSweepStep = 0.25f;
}  // namespace

void MovingPlatform::Start() {
    m_isMoving = false;
    // The stops are built from the position the platform has at this moment.
    m_stops.Begin(transform().position(), m_waypoints);
}

void MovingPlatform::AdvanceTarget() { m_stops.AdvanceTarget(m_loop); }

std::vector<Tile*> MovingPlatform::CarriedTiles() const { return gameObject().GetComponentsInChildren<Tile>(); }

std::vector<GridEntity*> MovingPlatform::Riders() const {
    std::vector<GridEntity*> riders;
    for (Tile* tile : CarriedTiles())
        for (const auto& object : tile->GetObjectsOnTile())
            if (auto* entity = object ? object->GetComponent<GridEntity>() : nullptr; entity && entity->CurrentTile() == tile)
                riders.push_back(entity);
    return riders;
}

const engine::GameObject* MovingPlatform::Obstacle(glm::vec3 offset) const {
    const std::vector<Tile*> tiles = CarriedTiles();
    const std::vector<GridEntity*> riders = Riders();
    auto movesAlong = [&](const engine::GameObject& object) {
        // The platform's own parts and its riders' bodies move too, so they cannot block. Riders
        // are checked separately because some are not children of the platform.
        if (object.transform().IsChildOf(transform())) return true;
        return std::any_of(riders.begin(), riders.end(),
                           [&](GridEntity* r) { return object.transform().IsChildOf(r->transform()); });
    };
    // What the move carries: each tile's cell, and the cell each rider's body fills.
    std::vector<glm::vec3> centres;
    for (Tile* tile : tiles) centres.push_back(tile->transform().position());
    // Lifted by half a tile along world y from the rider's position, so the probe sits inside the
    // body's cell.
    for (GridEntity* rider : riders) centres.push_back(rider->transform().position() + glm::vec3(0, 0.5f * Tile::tileSize, 0));

    const int mask = engine::LayerMask::GetMask("Tiles", "Player", "Enemies");
    // A move of two tiles gives 2 / 0.25 = 8 samples. A zero offset gives none, so nothing blocks
    // it.
    const int samples = static_cast<int>(std::ceil(glm::length(offset) / (kSweepStep * Tile::tileSize)));
    // Starts at 1 because the present position needs no probe; the last sample is exactly the
    // destination.
    for (int k = 1; k <= samples; ++k) {
        const glm::vec3 at = offset * (static_cast<float>(k) / static_cast<float>(samples));
        for (glm::vec3 centre : centres)
            for (engine::Collider* c : engine::Physics::OverlapSphere(centre + at, kCellProbe * Tile::tileSize, mask))
                if (!c->isTrigger() && !c->gameObject().IsBeingDestroyed() && !movesAlong(c->gameObject()))
                    return &c->gameObject();
    }
    return nullptr;
}

void MovingPlatform::Move() {
    if (!m_stops.HasStops()) return;
    // Advances a copy, so a refused move leaves the real target and direction as they were.
    StopSequence next = m_stops;
    next.AdvanceTarget(m_loop);
    if (const engine::GameObject* obstacle = Obstacle(next.Target() - transform().position())) {
        engine::Log::Info("Moving platform {} is blocked by {}", name(), obstacle->name());
        return;
    }
    m_stops = std::move(next);
    // A call during travel redirects the platform inside the turn already open, so the single end
    // event on arrival still matches one begin event.
    if (!m_isMoving) EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
    m_isMoving = true;
    PlayGameEffect(AudioTag::PlatformMove, transform(), 0.5f);
}

void MovingPlatform::UpdateMovement() {
    if (!m_isMoving) return;
    const glm::vec3 from = transform().position();
    const glm::vec3 stop = m_stops.Target();
    // The remaining distance shrinks to 0.1 % per second whatever the frame rate.
    const float ease = std::clamp(1.0f - std::pow(0.001f, engine::Time::deltaTime()), 0.0f, 1.0f);
    glm::vec3 to = from + (stop - from) * ease;
    const bool arrived = glm::distance(to, stop) < 0.01f;
    // Easing alone only approaches the stop, so the last hundredth of a unit is snapped to end the
    // travel on the exact position.
    if (arrived) to = stop;

    // Entities on a cracked tile are not its children; carry them by hand.
    std::vector<GridEntity*> loose;
    // Gathered before the platform moves, while riders and tiles still match.
    for (GridEntity* rider : Riders())
        if (!rider->transform().IsChildOf(transform())) loose.push_back(rider);
    transform().SetPosition(to);
    Board::Current().TilesMoved();
    for (GridEntity* rider : loose) rider->transform().Translate(to - from);

    if (!arrived) return;
    m_isMoving = false;
    EventDispatcher::Dispatch(EndTurnEvent(nullptr));
}

void MovingPlatform::CapturePart(PositionWriter& out) const {
    out.Int(m_stops.currentTarget);
    out.Bool(m_stops.movingForward);
}

bool MovingPlatform::RestorePart(PositionReader& in) {
    const std::int32_t stop = in.Int();
    const bool forward = in.Bool();
    // With no stops only index 0 is accepted; an index outside the list is refused before anything
    // changes.
    if (!m_stops.HasStops() || stop < 0 || stop >= static_cast<std::int32_t>(m_stops.stops.size())) return stop == 0;
    m_stops.currentTarget = stop;
    m_stops.movingForward = forward;
    m_isMoving = false;
    // The position itself is not saved; it follows from the stop, so the platform is placed there
    // directly without easing.
    transform().SetPosition(m_stops.Target());
    Board::Current().TilesMoved();
    return true;
}
