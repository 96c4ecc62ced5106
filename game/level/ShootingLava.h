#pragma once
// Lava that shoots one stop along its points after every move of the hero, at a constant
// speed, turned to its heading in whole quarter turns, inside a turn of its own (sent without
// a sender) that stays open while it travels. Its death trigger is off while it travels and
// comes back on where it lands, so it kills only at rest: a body under it then is killed.
// A hero's move that comes while it still travels does not advance it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/board/Position.h"
#include "game/level/StopSequence.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace Quenvale::Events {
class PlayerMovedEvent;
}
class DeathTrigger;

class ShootingLava : public engine::Component, public IPositionPart {
public:
    static constexpr float movementSpeed = 10.0f;   // world units per second; not authored

    void Move(const Quenvale::Events::PlayerMovedEvent& evt);
    void AdvanceTarget();
    void UpdateMovement();

    bool isMoving() const { return m_isMoving; }
    bool movingForward() const { return m_stops.movingForward; }
    std::int32_t currentTarget() const { return m_stops.currentTarget; }
    const std::vector<glm::vec3>& positions() const { return m_stops.HasStops() ? m_stops.stops : m_positions; }
    bool loop() const { return m_loop; }
    DeathTrigger* deathTrigger() const { return m_deathTrigger.get(); }

    // The stop it rests at, its way on and its heading; busy while it flies.
    const char* BusyReason() const override { return m_isMoving ? "lava is in flight" : nullptr; }
    void CapturePart(PositionWriter& out) const override;
    bool RestorePart(PositionReader& in) override;

    template <class F>
    void Fields(F& f) {
        f("positions", m_positions);
        f("loop", m_loop);
        f("m_deathTrigger", m_deathTrigger);
    }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override { UpdateMovement(); }

private:
    // Faces the current target in whole quarter turns about the current up axis.
    void TurnTowardTarget();
    void SetTriggerActive(bool active);

    std::vector<glm::vec3> m_positions;
    bool m_loop = false;
    engine::Ref<DeathTrigger> m_deathTrigger;
    bool m_isMoving = false;
    StopSequence m_stops;
};
