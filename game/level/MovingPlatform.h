#pragma once
// A platform that a lever moves one stop along its points at a time (Move), easing into
// place, inside a turn of its own (sent without a sender) that stays open while it travels.
// The tiles below it in the hierarchy travel with it, and so does everything standing on
// them: entities are children of their tile, except on a cracked tile, where the platform
// carries them itself.
//
// Riding rule: a move that would carry a tile or a rider into a cell held by another tile or
// by a body that does not ride along is refused before it starts (a log line says so; the
// target is not advanced, no turn opens). Nobody passes through anybody, and nobody is left
// behind in the air.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/board/Position.h"
#include "game/level/StopSequence.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

class GridEntity;
class Tile;

class MovingPlatform : public engine::Component, public IPositionPart {
public:
    // To the next stop; refused when its way is blocked (see above). Before Start: nothing.
    void Move();
    void AdvanceTarget();
    void UpdateMovement();

    bool isMoving() const { return m_isMoving; }
    bool movingForward() const { return m_stops.movingForward; }
    std::int32_t currentTarget() const { return m_stops.currentTarget; }
    // Home first once started; the authored points before.
    const std::vector<glm::vec3>& waypoints() const { return m_stops.HasStops() ? m_stops.stops : m_waypoints; }
    bool loop() const { return m_loop; }

    // The stop it rests at and its way on; busy while it travels.
    const char* BusyReason() const override { return m_isMoving ? "a platform is travelling" : nullptr; }
    void CapturePart(PositionWriter& out) const override;
    bool RestorePart(PositionReader& in) override;

    template <class F>
    void Fields(F& f) {
        f("waypoints", m_waypoints);
        f("loop", m_loop);
    }

protected:
    void Start() override;
    void Update() override { UpdateMovement(); }

private:
    std::vector<Tile*> CarriedTiles() const;
    // Entities standing on the carried tiles, on any face.
    std::vector<GridEntity*> Riders() const;
    // The first tile or body in the way of a move by offset, or nullptr.
    const engine::GameObject* Obstacle(glm::vec3 offset) const;

    std::vector<glm::vec3> m_waypoints;
    bool m_loop = false;
    bool m_isMoving = false;
    StopSequence m_stops;
};
