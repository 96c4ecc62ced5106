/*
 * Connects the hero to the board while he is enabled: he walks the steps the board asks for, marks
 * the bow targets and levers in his reach, and carries out shots, companion errands, lever pulls
 * and his own death. The marks come from searches run when a turn begins and when all turns have
 * ended; the reach is searched just while he stands on a top face. A shot and a death each hold
 * the input gate under their own reason, so one ending does not free the other. A restore first
 * puts back the values and the gate, then rebuilds the lists of marked things.
 */
#include "game/player/PlayerController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "game/audio/AudioManager.h"
#include "game/board/Board.h"
#include "game/bow/BowOfArtemisController.h"
#include "game/bow/BowTarget.h"
#include "game/enemies/IEnemy.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"
#include "game/input/InputManager.h"
#include "game/levers/FiendController.h"
#include "game/levers/Lever_Manager.h"
#include "game/player/PlayerAnimationController.h"
#include "game/player/PlayerInventory.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

using namespace Quenvale::Events;

const std::int32_t PlayerController::ShootTrigger = engine::Animator::StringToHash("Shoot");
const std::int32_t PlayerController::HoldingLanternBool = engine::Animator::StringToHash("HoldingLantern");

namespace {
using BeginTurnHandler = EventDispatcher::Action<BeginTurnEvent>;

void PlayEffect(AudioTag tag, engine::Transform& at, float volume) {
    // Without an audio manager the hero acts silently.
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(tag, &at, volume);
}
}  // namespace

PlayerController::PlayerController() = default;
PlayerController::~PlayerController() = default;

void PlayerController::Awake() {
    EventDispatcher::SetEnableDebug(false);
    myGridEntity = GetComponent<GridEntity>();
    m_Inventory = GetComponent<PlayerInventory>();
    m_InputManager = GetComponent<InputManager>();
    m_Animator = GetComponentInChildren<engine::Animator>();
    // Hands the starting value to the animator and the lantern object; from then on
    // SetHasSoulLantern keeps the three in step.
    if (m_Animator) m_Animator->SetBool(HoldingLanternBool, m_HasSoulLantern);
    ShowLantern();
}

namespace {
template <class Signal, auto Method>
void Observe(Signal& signal, PlayerController* hero, bool on) {
    // Adding and removing bind the same method to the same hero, so the observer given to Remove
    // matches the one given to Add.
    const auto observer = Signal::Observer::template Bind<Method>(hero);
    if (on) signal.Add(observer);
    else signal.Remove(observer);
}
}  // namespace

// One list serves both directions: a signal put in here is also taken off on disable, and no board
// signal is left calling a disabled hero.
void PlayerController::ObserveBoard(bool on) {
    Board& board = Board::Current();
    Observe<decltype(board.AllTurnsEnded), &PlayerController::OnNewTurnStart>(board.AllTurnsEnded, this, on);
    Observe<decltype(board.ShotAsked), &PlayerController::OnShotAsked>(board.ShotAsked, this, on);
    Observe<decltype(board.FiendAsked), &PlayerController::OnFiendAsked>(board.FiendAsked, this, on);
    Observe<decltype(board.HandPull), &PlayerController::OnHandPull>(board.HandPull, this, on);
    Observe<decltype(board.FiendPulledLever), &PlayerController::RecalculateInRangeLevers>(board.FiendPulledLever, this, on);
    Observe<decltype(board.CounterChanged), &PlayerController::OnCounterChanged>(board.CounterChanged, this, on);
    Observe<decltype(board.KillAsked), &PlayerController::OnKillAsked>(board.KillAsked, this, on);
    const auto stepper = Board::Stepper::Bind<&PlayerController::Step>(this);
    if (on) board.SetStepper(stepper);
    else board.ClearStepper(stepper);
}

void PlayerController::OnEnable() {
    EventDispatcher::AddListener<BeginTurnEvent>(BeginTurnHandler::Bind<&PlayerController::MovedEvent>(this));
    ObserveBoard(true);
}

void PlayerController::OnDisable() {
    EventDispatcher::RemoveListener<BeginTurnEvent>(BeginTurnHandler::Bind<&PlayerController::MovedEvent>(this));
    ObserveBoard(false);
}

// False means no step was made, which is also the answer without a grid entity.
bool PlayerController::Step(InputDirections d) { return myGridEntity && myGridEntity->WalkInDirection(d); }

// What is tapped asks the hero found by his tag, as the tapped things found him.
bool PlayerController::IsTheHero() const { return gameObject().CompareTag("Player"); }

void PlayerController::OnShotAsked(BowTarget* target) {
    if (IsTheHero()) ShootEnemy(target);
}

void PlayerController::OnFiendAsked(Lever_Manager* lever) {
    if (IsTheHero()) SendDevilCompanionTo(lever);
}

void PlayerController::OnHandPull(engine::GameObject* lever, bool leverTurned) {
    if (IsTheHero()) TurnLever(leverTurned, lever);
}

void PlayerController::OnKillAsked(engine::GameObject* body, bool falling) {
    // Compares the object itself and not the tag, so a request to kill another body passes the
    // hero by.
    if (body == &gameObject()) KillPlayer(falling);
}

void PlayerController::OnCounterChanged(Counter counter, std::int32_t, CounterPanel panel) {
    // A new arrow may put enemies in reach; a spent one leaves the marks to the next search.
    if (counter == Counter::Arrows && panel == CounterPanel::Show) RecalculateInRangeEnemies();
}

void PlayerController::MovedEvent(const BeginTurnEvent&) {
    RecalculateInRangeLevers();
    RecalculateInRangeEnemies();
}

void PlayerController::OnNewTurnStart() {
    // What stood in reach when the turn began may have moved or died since, so the search is run
    // once more.
    RecalculateInRangeEnemies();
    RecalculateInRangeLevers();
}

// Gathers what stands on the tiles in reach; the list is empty when the hero is on no tile. The
// pointers are meant for use at once: the searches keep what they mark in lists of their own.
std::vector<engine::GameObject*> PlayerController::OccupantsInReach(std::int32_t reach) const {
    std::vector<engine::GameObject*> occupants;
    Tile* here = myGridEntity ? myGridEntity->CurrentTile() : nullptr;
    if (!here) return occupants;
    // Nothing blocks a line: it passes over tiles and gaps alike.
    const Board& board = Board::Current();
    for (Tile* tile : board.TilesInReach(board.CellOfTile(*here), reach))
        for (const auto& object : tile->GetObjectsOnTile())
            if (object) occupants.push_back(object.get());
    return occupants;
}

void PlayerController::RecalculateInRangeEnemies() {
    if (m_Killed) return;
    // Old marks go before the checks below, so a hero who has run out of arrows or climbed onto a
    // wall loses them even though no new search follows.
    for (auto& target : m_inRangeBowTargets)
        if (target) target->SetCanShoot(false);
    m_inRangeBowTargets.clear();
    const bool hasArrows = m_Inventory && m_Inventory->GetNumberOfArrows() != 0;
    if (!hasArrows || !myGridEntity || myGridEntity->CurrentOrientation() != EntityOrientation::OnTile) return;
    for (engine::GameObject* object : OccupantsInReach(m_BowReach)) {
        auto* target = object->GetComponent<BowTarget>();
        if (!target) continue;
        // The enemy must be on the same object as the target; a bow target without one is passed
        // over.
        auto* enemy = target->GetComponent<Enemy::IEnemy>();
        if (!enemy || !enemy->IsAlive()) continue;
        m_inRangeBowTargets.emplace_back(target);
        target->SetCanShoot(true);
    }
}

void PlayerController::RecalculateInRangeLevers() {
    if (m_Killed) return;
    // Cleared before the charges are looked at: after the last charge is spent, the next search
    // takes the old marks off and sets none.
    for (auto& lever : m_inRangeLevers)
        if (lever) lever->canSendDevilCompanionTo = false;
    m_inRangeLevers.clear();
    if (m_CompanionChargesLeft == 0 || !myGridEntity ||
        myGridEntity->CurrentOrientation() != EntityOrientation::OnTile)
        return;
    for (engine::GameObject* object : OccupantsInReach(m_CompanionReach)) {
        auto* lever = object->GetComponent<Lever_Manager>();
        if (!lever) continue;
        m_inRangeLevers.emplace_back(lever);
        lever->canSendDevilCompanionTo = true;
    }
}

void PlayerController::ShootEnemy(BowTarget* aTarget) {
    // A mark can outlive what it stood for (a dead hero's marks stay, a shot spends the arrow
    // another mark counted on): no shot without a living hero and an arrow.
    if (m_Killed || (m_Inventory && m_Inventory->GetNumberOfArrows() <= 0)) return;
    // TurnOnMovementOnDelay gives this hold back after 1.3 seconds, naming the same reason and
    // holder. Code that stops the hero's coroutines in between has to release it itself, as
    // RestorePart does, or input stays held.
    Board::Current().Gate().Hold(InputHold::Shot, this);
    StartCoroutine(TurnOnMovementOnDelay(1.3f));
    if (m_Animator) m_Animator->SetTrigger(ShootTrigger);
    PlayEffect(AudioTag::BowShoot, transform(), 1.0f);
    if (m_Inventory) m_Inventory->RemoveArrow();
    if (m_Animator && aTarget) {
        // Face the target, but never lean toward one standing higher or lower.
        engine::Transform& model = m_Animator->transform();
        model.LookAt(aTarget->transform());
        glm::vec3 euler = model.eulerAngles();
        // Angles of (20, 90, 0) become (0, 90, 0): the tilt goes and the heading stays.
        model.SetEulerAngles({0.0f, euler.y, euler.z});
    }
    if (m_PlayerBow) {
        m_PlayerBow->gameObject().SetActive(true);
        m_PlayerBow->m_CurrentTarget = aTarget;
    }
}

engine::Routine PlayerController::TurnOnMovementOnDelay(float aDelay) {
    co_await engine::Seconds{aDelay};
    // Releases the shot's hold alone; if the hero died during the wait, the hold for his death
    // stays.
    Board::Current().Gate().Release(InputHold::Shot, this);
}

void PlayerController::SendDevilCompanionTo(Lever_Manager* leverToSendTo) {
    --m_CompanionChargesLeft;
    Board::Current().ChangeCounter(Counter::Charges, m_CompanionChargesLeft, CounterPanel::Keep);
    if (!m_PlayerCompanion) {
        engine::Log::Error("Fiend prefab does not have a fiend controller");
        return;
    }
    // The charge is already taken off, so sending with 1 left finds 0 here: the companion is made
    // unavailable for later but still goes on this last errand.
    if (m_CompanionChargesLeft <= 0) m_PlayerCompanion->SetAvailable(false);
    m_PlayerCompanion->SendToLever(leverToSendTo);
}

// Sets the count outright, where an errand takes off one. A count of 0 or less also hides the
// panel and switches the companion off, while an errand that spends the last charge leaves the
// panel as it is.
void PlayerController::SetCompanionChargesLeft(std::int32_t aChargeCount) {
    m_CompanionChargesLeft = aChargeCount;
    Board::Current().ChangeCounter(Counter::Charges, aChargeCount,
                                          aChargeCount <= 0 ? CounterPanel::Hide : CounterPanel::Show);
    if (aChargeCount <= 0 && m_PlayerCompanion) m_PlayerCompanion->gameObject().SetActive(false);
}

void PlayerController::SetHasSoulLantern(bool aHasSoulLantern) {
    m_HasSoulLantern = aHasSoulLantern;
    if (m_Animator) m_Animator->SetBool(HoldingLanternBool, aHasSoulLantern);
    ShowLantern();
}

void PlayerController::ShowLantern() {
    if (m_PlayerSoulLantern) m_PlayerSoulLantern->SetActive(m_HasSoulLantern);
}

void PlayerController::KillPlayer(bool falling) {
    if (m_Killed) return;
    // Set before the event goes out, so a listener that asks for the kill again is stopped by the
    // check above: one death gives one event and one sound.
    m_Killed = true;
    // A dead hero does nothing more: touches are dropped until the level is loaded again.
    Board::Current().Gate().HoldOnce(InputHold::Death, this);
    EventDispatcher::Dispatch(GameOverEvent(this));
    engine::Log::Info("Player died");
    if (auto* animation = GetComponentInChildren<PlayerAnimationController>()) {
        if (falling) animation->OnFall();
        else animation->OnDeath();
    }
    PlayEffect(falling ? AudioTag::PlayerFall : AudioTag::PlayerDeath, transform(), 1.0f);
}

void PlayerController::TurnLever(bool leverTurned, engine::GameObject* leverObject) {
    if (!leverObject) return;
    engine::Transform& hero = transform();
    hero.LookAt(leverObject->transform());
    // Snap to the nearest quarter turn; halves go to the even neighbour.
    const float quarters = std::nearbyint(hero.eulerAngles().y / 90.0f);
    // A yaw of 100 is 1.11 quarters and becomes 90 degrees; 45 is 0.5 and becomes 0, 135 is 1.5
    // and becomes 180.
    hero.SetEulerAngles({0.0f, quarters * 90.0f, 0.0f});
    auto* animation = GetComponentInChildren<PlayerAnimationController>();
    // The body may still have the half turn of a dismount, which would have it pull with its back
    // to the lever.
    if (animation) animation->ResetMeshRotation();
    // The dot product of two rotations is the cosine of half the angle between them. The sign is
    // dropped because q and -q are the same rotation.
    const float dot = std::abs(glm::dot(hero.rotation(), leverObject->transform().rotation()));
    // Facing opposite ways gives a dot of 0, acos 90 degrees and so an angle of 180; nearly equal
    // rotations are taken as 0.
    const float angle = dot > 0.999999f ? 0.0f : glm::degrees(2.0f * std::acos(std::min(dot, 1.0f)));
    // From the opposite side the lever's two ways look swapped. With leverTurned true, an angle of
    // 0 plays LeverOn and one of 180 plays LeverOff.
    if (animation) animation->OnTurnLever((angle > 90.0f) != leverTurned);
}

void PlayerController::CapturePart(PositionWriter& out) const {
    // RestorePart reads these three in the same order; a change here needs the same change there.
    out.Int(m_CompanionChargesLeft);
    out.Bool(m_HasSoulLantern);
    out.Bool(m_Killed);
}

bool PlayerController::RestorePart(PositionReader& in) {
    m_CompanionChargesLeft = in.Int();
    // Goes through the setter so that the animator and the lantern object follow the restored
    // value.
    SetHasSoulLantern(in.Bool());
    // Kept from before the read, since the hold for death is given back just when a dead hero
    // comes back alive.
    const bool wasKilled = m_Killed;
    m_Killed = in.Bool();
    // Put back over a death or a shot under way, the hero gives back the holds they took.
    StopAllCoroutines();
    InputGate& gate = Board::Current().Gate();
    // The wait that would have released this was stopped just above.
    gate.Release(InputHold::Shot, this);
    if (wasKilled && !m_Killed) gate.Release(InputHold::Death, this);
    // Whether its panel shows is the display's, kept with the position apart from this.
    Board::Current().ChangeCounter(Counter::Charges, m_CompanionChargesLeft, CounterPanel::Keep);
    return true;
}

void PlayerController::FinishRestore() {
    const bool killed = m_Killed;
    m_Killed = false;   // the marks of a dead hero are cleared too, then left as they are
    // The search reads the tiles and enemies around the hero, so it is left until here; during
    // RestorePart other parts may not be back yet.
    RecalculateInRangeEnemies();
    m_Killed = killed;
    // The levers keep their own marks (a level's first search comes with the first move): the
    // next search clears those that are set.
    m_inRangeLevers.clear();
    // Looks through the whole scene and not just the hero's reach, because a restored mark need
    // not fit where he stands now; a marked lever left out of the list would not be cleared by the
    // next search.
    for (Lever_Manager* lever : engine::FindObjectsOfType<Lever_Manager>())
        if (lever->canSendDevilCompanionTo) m_inRangeLevers.emplace_back(lever);
}
