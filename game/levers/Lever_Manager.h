#pragma once
// A lever that moves platforms. Tapped, it is pulled by hand when the hero stands on its tile
// (no charge), or the fiend is sent to it when the hero's reach search has marked it. An
// activation switches it over with its sound and animation and, half a second of real time
// later, tells each of its platforms to move, all inside a turn of its own (sent without a
// sender): the platforms open their turns before the lever's closes, so input stays blocked
// until the last of them has arrived.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/board/ITappable.h"
#include "game/board/Position.h"

#include <cstdint>
#include <vector>

namespace engine {
class Animator;
}
class MovingPlatform;
class Tile;

class Lever_Manager : public engine::Component, public ITappable, public IPositionPart {
public:
    static const std::int32_t On;   // the animation boolean "on"

    // A tap on the lever; true when the tap was used.
    bool turnLever();
    // A tap: turnLever.
    bool Tap() override { return turnLever(); }
    // Switches the lever and, 0.5 s later, moves its platforms; nothing while a switch is
    // under way. Fire-and-forget.
    void Activate();
    void SetCanSendDevilCompanionTo(bool aCanSendTo) { canSendDevilCompanionTo = aCanSendTo; }
    void FindPlayer();
    void FindTile();

    bool leverTurned() const { return m_leverTurned; }
    bool transitioning() const { return m_transitioning; }
    Tile* HostTile() const { return m_HostTile.get(); }
    const std::vector<engine::Ref<MovingPlatform>>& movingPlatforms() const { return m_movingPlatforms; }

    // Which way it stands; busy while it switches.
    const char* BusyReason() const override { return m_transitioning ? "a lever is switching" : nullptr; }
    void CapturePart(PositionWriter& out) const override;
    bool RestorePart(PositionReader& in) override;

    // Written by the hero's reach search.
    bool canSendDevilCompanionTo = false;

    template <class F>
    void Fields(F& f) {
        f("m_animator", m_animator);
        f("m_movingPlatforms", m_movingPlatforms);
    }

protected:
    void Start() override;

private:
    engine::Task Switch();
    bool HeroOnTile() const;

    bool m_leverTurned = false;
    bool m_transitioning = false;
    engine::Ref<Tile> m_HostTile;
    engine::Ref<engine::Animator> m_animator;
    std::vector<engine::Ref<MovingPlatform>> m_movingPlatforms;
};
