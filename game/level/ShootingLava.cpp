/*
 * Flies an object from stop to stop in answer to player moves. Move picks the next target and
 * turns toward it, then UpdateMovement, run from Update, carries the object there frame by frame.
 * m_isMoving ties the two together: Move sets it, and a landing or a restore clears it. Start has
 * to fill the stop list before a move can launch anything.
 */
#include "game/level/ShootingLava.h"

#include "engine/time/Time.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/level/DeathTrigger.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

using namespace Quenvale::Events;

namespace {
using MovedHandler = EventDispatcher::Action<PlayerMovedEvent>;
}

void ShootingLava::Start() {
    m_isMoving = false;
    m_stops.Begin(transform().position(), m_positions);
    if (m_deathTrigger) {
        m_deathTrigger->SetPlaySFX(true);
        m_deathTrigger->SetKillSFX(AudioTag::Lava);
    }
}

void ShootingLava::OnEnable() {
    EventDispatcher::AddListener<PlayerMovedEvent>(MovedHandler::Bind<&ShootingLava::Move>(this));
}

void ShootingLava::OnDisable() {
    EventDispatcher::RemoveListener<PlayerMovedEvent>(MovedHandler::Bind<&ShootingLava::Move>(this));
}

void ShootingLava::AdvanceTarget() {
    m_stops.AdvanceTarget(m_loop);
    TurnTowardTarget();
}

void ShootingLava::TurnTowardTarget() {
    glm::vec3 direction = m_stops.Target() - transform().position();
    const float length = glm::length(direction);
    // Normalized by hand, since a target at the current position would mean dividing zero by zero
    // and a NaN rotation.
    direction = length > 1e-5f ? direction / length : glm::vec3(0.0f);
    const glm::vec3 up = transform().up();
    // Looking along a zero direction (or straight up) leaves the look rotation at rest.
    glm::quat look(1, 0, 0, 0);
    if (direction != glm::vec3(0.0f) && glm::length(glm::cross(direction, up)) > 1e-6f)
        look = glm::quatLookAtLH(direction, up);
    // The look rotation applies first, then a quarter turn about up, which leaves the local -X
    // side facing the target. With up +Y and a heading of +Z, look is the identity and the turn
    // carries -X onto +Z.
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), up) * look;
    glm::vec3 angles = engine::QuatToEuler(turned);
    // Halves go to the even multiple.
    for (int i = 0; i < 3; ++i) angles[i] = std::nearbyint(angles[i] / 90.0f) * 90.0f;
    transform().SetRotation(turned);
}

void ShootingLava::Move(const PlayerMovedEvent&) {
    // With an empty list, Target() would throw from stops.at once the turn is computed.
    if (!m_stops.HasStops()) return;
    if (!m_isMoving) {
        AdvanceTarget();
        EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
    }
    m_isMoving = true;
}

void ShootingLava::SetTriggerActive(bool active) {
    // UpdateMovement asks for this each frame of a flight, so SetActive is called only when the
    // state really changes.
    if (m_deathTrigger && m_deathTrigger->gameObject().activeSelf() != active)
        m_deathTrigger->gameObject().SetActive(active);
}

void ShootingLava::UpdateMovement() {
    if (!m_isMoving) return;
    SetTriggerActive(false);
    const glm::vec3 from = transform().position();
    const glm::vec3 stop = m_stops.Target();
    const glm::vec3 toStop = stop - from;
    const float reach = movementSpeed * engine::Time::deltaTime();
    const float distance = glm::length(toStop);
    // A step that would reach or pass the stop lands on it instead. At 1/60 s the reach is about
    // 0.167 units, so a stop 0.1 away is taken exactly. This branch also keeps a zero distance out
    // of the division.
    transform().SetPosition(distance <= reach ? stop : from + toStop / distance * reach);
    if (glm::distance(transform().position(), stop) >= 0.01f) return;
    transform().SetPosition(stop);
    m_isMoving = false;
    // The trigger is back on before EndTurnEvent goes out, so listeners to the turn's end find it
    // active.
    SetTriggerActive(true);
    EventDispatcher::Dispatch(EndTurnEvent(nullptr));
}

void ShootingLava::CapturePart(PositionWriter& out) const {
    out.Int(m_stops.currentTarget);
    out.Bool(m_stops.movingForward);
    // Which way it turned last follows from the path it has flown (each turn starts from the
    // last one's up): put back as it was, but no part of the position's value.
    const glm::quat turned = transform().rotation();
    PositionWriter aside = out.Aside();
    for (int i = 0; i < 4; ++i) aside.Float(turned[i]);
}

bool ShootingLava::RestorePart(PositionReader& in) {
    // Values are read in the order CapturePart wrote them, and all of them before the check below,
    // so a refused stop leaves none of this part unread.
    const std::int32_t stop = in.Int();
    const bool forward = in.Bool();
    glm::quat turned;
    PositionReader& aside = in.Aside();
    for (int i = 0; i < 4; ++i) turned[i] = aside.Float();
    // With no stops, only index 0 is accepted and nothing is changed; with stops, an index outside
    // the list is refused.
    if (!m_stops.HasStops() || stop < 0 || stop >= static_cast<std::int32_t>(m_stops.stops.size())) return stop == 0;
    m_stops.currentTarget = stop;
    m_stops.movingForward = forward;
    m_isMoving = false;
    transform().SetPosition(m_stops.Target());
    transform().SetRotation(turned);
    SetTriggerActive(true);
    return true;
}
