#pragma once
// The fiend companion, a child of the hero. Sent to a lever, it turns to it, calls out and
// flies straight there in fixed steps; on arrival it pulls the lever, has the hero's lever
// reach searched again and snaps back to its place on the hero, hiding itself when no charge
// is left. The flight is no turn: the hero can act meanwhile. A new sending mid-flight
// replaces the lever.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/board/Position.h"

class Lever_Manager;

class FiendController : public engine::Component, public IPositionPart {
public:
    void SendToLever(Lever_Manager* aLeverToGoTo);
    void SetAvailable(bool aIsAvailable) { m_IsAvailable = aIsAvailable; }
    // Pulls the lever and tells the board (FiendPulledLever), then flies home.
    void Arrive();

    bool IsAvailable() const { return m_IsAvailable; }
    bool IsStationary() const { return isStationary; }
    Lever_Manager* LeverToGoTo() const { return m_LeverToGoTo.get(); }
    float MoveSpeed() const { return m_MoveSpeed; }

    // Whether it can still be sent and is shown; busy in flight. It is back home after a restore.
    const char* BusyReason() const override { return isStationary ? nullptr : "the fiend is in flight"; }
    void CapturePart(PositionWriter& out) const override;
    bool RestorePart(PositionReader& in) override;
    void FinishRestore() override;

    template <class F>
    void Fields(F& f) {
        f("m_MoveSpeed", m_MoveSpeed);
    }

protected:
    void FixedUpdate() override;

private:
    // Back at its place on the hero; hidden when no charge is left.
    void ReturnHome();

    engine::Ref<Lever_Manager> m_LeverToGoTo;
    float m_MoveSpeed = 0;
    bool isStationary = true;
    bool m_IsAvailable = true;
    bool m_restoredShown = true;
};
