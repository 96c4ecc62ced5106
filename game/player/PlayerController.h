#pragma once
// The hero's abilities beyond walking: the reach searches that mark the enemies he can shoot
// and the levers his fiend can be sent to, the shot, the fiend, the hand pull on a lever, the
// soul lantern, and dying (once). He answers the board: its steps, what tapped things ask of
// him (a shot, the fiend, a hand pull), the end of all turns and the arrow count's changes.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/board/Position.h"

#include "game/grid/InputDirections.h"

#include <cstdint>
#include <vector>

namespace engine {
class Animator;
}
namespace Quenvale::Events {
class BeginTurnEvent;
}
enum class Counter : std::uint8_t;
enum class CounterPanel : std::uint8_t;
class BowOfArtemisController;
class BowTarget;
class FiendController;
class GridEntity;
class InputManager;
class Lever_Manager;
class PlayerInventory;

class PlayerController : public engine::Component, public IPositionPart {
public:
    static const std::int32_t ShootTrigger;
    static const std::int32_t HoldingLanternBool;

    PlayerController();
    ~PlayerController() override;

    // Marks the living enemies on tiles within bow reach in the four straight lines through the
    // hero's tile; nothing while he has no arrow or stands on a wall, nothing at all once killed.
    void RecalculateInRangeEnemies();
    // The same search for levers within the fiend's reach, gated on charges.
    void RecalculateInRangeLevers();
    // Every turn start, whoever sends it, can change what is in reach.
    void MovedEvent(const Quenvale::Events::BeginTurnEvent& aEvent);
    void OnNewTurnStart();

    // Nothing when the hero is dead or has no arrow left (a stale mark).
    void ShootEnemy(BowTarget* aTarget);
    engine::Routine TurnOnMovementOnDelay(float aDelay);
    void SendDevilCompanionTo(Lever_Manager* leverToSendTo);
    // The hero pulls a lever on his own tile by hand: he turns to it and plays the pull.
    void TurnLever(bool leverTurned, engine::GameObject* leverObject);
    void SetCompanionChargesLeft(std::int32_t aChargeCount);
    void SetHasSoulLantern(bool aHasSoulLantern);
    void KillPlayer(bool falling);

    const std::vector<engine::Ref<Lever_Manager>>& inRangeLevers() const { return m_inRangeLevers; }
    const std::vector<engine::Ref<BowTarget>>& inRangeBowTargets() const { return m_inRangeBowTargets; }
    std::int32_t CompanionChargesLeft() const { return m_CompanionChargesLeft; }
    bool HasSoulLantern() const { return m_HasSoulLantern; }
    bool IsKilled() const { return m_Killed; }
    GridEntity* Grid() const { return myGridEntity.get(); }

    // Charges, lantern and death (a killed hero put back alive is back in play); the reach marks
    // are searched again once all stand in place.
    void CapturePart(PositionWriter& out) const override;
    bool RestorePart(PositionReader& in) override;
    void FinishRestore() override;
    // The reach marks are searched once every body stands on its tile again (an enemy's grid
    // entity may come after the hero's in the scene).
    int FinishOrder() const override { return 1; }

    template <class F>
    void Fields(F& f) {
        f("m_CompanionReach", m_CompanionReach);
        f("m_BowReach", m_BowReach);
        f("m_PlayerBow", m_PlayerBow);
        f("m_PlayerSoulLantern", m_PlayerSoulLantern);
        f("m_PlayerCompanion", m_PlayerCompanion);
        f("m_InputManager", m_InputManager);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ObserveBoard(bool on);
    bool Step(InputDirections d);
    bool IsTheHero() const;
    void OnShotAsked(BowTarget* target);
    void OnFiendAsked(Lever_Manager* lever);
    void OnHandPull(engine::GameObject* lever, bool leverTurned);
    void OnCounterChanged(Counter counter, std::int32_t count, CounterPanel panel);
    void OnKillAsked(engine::GameObject* body, bool falling);

    // The four straight lines through the hero's tile, each reach tiles long: the objects
    // standing on the tiles they pass, in the order the rays report the tiles.
    std::vector<engine::GameObject*> OccupantsInReach(std::int32_t reach) const;
    void ShowLantern();

    engine::Ref<GridEntity> myGridEntity;
    std::vector<engine::Ref<Lever_Manager>> m_inRangeLevers;
    std::vector<engine::Ref<BowTarget>> m_inRangeBowTargets;
    std::int32_t m_CompanionReach = 3;
    std::int32_t m_BowReach = 10;
    std::int32_t m_CompanionChargesLeft = 0;
    bool m_Killed = false;
    engine::Ref<BowOfArtemisController> m_PlayerBow;
    engine::Ref<engine::GameObject> m_PlayerSoulLantern;
    engine::Ref<FiendController> m_PlayerCompanion;
    engine::Ref<InputManager> m_InputManager;
    bool m_HasSoulLantern = false;
    engine::Ref<PlayerInventory> m_Inventory;
    engine::Ref<engine::Animator> m_Animator;
};
