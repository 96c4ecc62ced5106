#include "game/player/PlayerController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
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
#include "game/narrative/HeadsUpDisplay.h"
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
    m_HeadsUpDisplay = engine::FindObjectOfType<HeadsUpDisplay>();
    m_Animator = GetComponentInChildren<engine::Animator>();
    if (m_Animator) m_Animator->SetBool(HoldingLanternBool, m_HasSoulLantern);
    ShowLantern();
}

void PlayerController::OnEnable() {
    EventDispatcher::AddListener<BeginTurnEvent>(BeginTurnHandler::Bind<&PlayerController::MovedEvent>(this));
    Board::Current().AllTurnsEnded.Add(engine::Delegate<void()>::Bind<&PlayerController::OnNewTurnStart>(this));
}

void PlayerController::OnDisable() {
    EventDispatcher::RemoveListener<BeginTurnEvent>(BeginTurnHandler::Bind<&PlayerController::MovedEvent>(this));
    Board::Current().AllTurnsEnded.Remove(engine::Delegate<void()>::Bind<&PlayerController::OnNewTurnStart>(this));
}

void PlayerController::MovedEvent(const BeginTurnEvent&) {
    RecalculateInRangeLevers();
    RecalculateInRangeEnemies();
}

void PlayerController::OnNewTurnStart() {
    RecalculateInRangeEnemies();
    RecalculateInRangeLevers();
}

std::vector<engine::GameObject*> PlayerController::OccupantsInReach(std::int32_t reach) const {
    std::vector<engine::GameObject*> occupants;
    Tile* here = myGridEntity ? myGridEntity->CurrentTile() : nullptr;
    if (!here) return occupants;
    const glm::vec3 origin = here->transform().position();
    const float length = Tile::tileSize * static_cast<float>(reach);
    // Rays pass through tiles, so nothing blocks the line; hits keep the order the physics
    // query reports them in.
    for (glm::vec3 direction : {glm::vec3(0, 0, 1), glm::vec3(0, 0, -1), glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0)}) {
        for (const auto& hit : engine::Physics::RaycastAll(origin, direction, length, Tile::tileLayerMask)) {
            Tile* tile = hit.collider ? hit.collider->GetComponent<Tile>() : nullptr;
            if (!tile) continue;
            for (const auto& object : tile->GetObjectsOnTile())
                if (object) occupants.push_back(object.get());
        }
    }
    return occupants;
}

void PlayerController::RecalculateInRangeEnemies() {
    if (m_Killed) return;
    for (auto& target : m_inRangeBowTargets)
        if (target) target->SetCanShoot(false);
    m_inRangeBowTargets.clear();
    const bool hasArrows = m_Inventory && m_Inventory->GetNumberOfArrows() != 0;
    if (!hasArrows || !myGridEntity || myGridEntity->CurrentOrientation() != EntityOrientation::OnTile) return;
    for (engine::GameObject* object : OccupantsInReach(m_BowReach)) {
        auto* target = object->GetComponent<BowTarget>();
        if (!target) continue;
        auto* enemy = target->GetComponent<Enemy::IEnemy>();
        if (!enemy || !enemy->IsAlive()) continue;
        m_inRangeBowTargets.emplace_back(target);
        target->SetCanShoot(true);
    }
}

void PlayerController::RecalculateInRangeLevers() {
    if (m_Killed) return;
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
        model.SetEulerAngles({0.0f, euler.y, euler.z});
    }
    if (m_PlayerBow) {
        m_PlayerBow->gameObject().SetActive(true);
        m_PlayerBow->m_CurrentTarget = aTarget;
    }
}

engine::Routine PlayerController::TurnOnMovementOnDelay(float aDelay) {
    co_await engine::Seconds{aDelay};
    Board::Current().Gate().Release(InputHold::Shot, this);
}

void PlayerController::SendDevilCompanionTo(Lever_Manager* leverToSendTo) {
    --m_CompanionChargesLeft;
    if (m_HeadsUpDisplay) m_HeadsUpDisplay->SetCompanionChargesText(fmt::format("Charges: {}", m_CompanionChargesLeft));
    if (!m_PlayerCompanion) {
        engine::Log::Error("Fiend prefab does not have a fiend controller");
        return;
    }
    if (m_CompanionChargesLeft <= 0) m_PlayerCompanion->SetAvailable(false);
    m_PlayerCompanion->SendToLever(leverToSendTo, this);
}

void PlayerController::SetCompanionChargesLeft(std::int32_t aChargeCount) {
    m_CompanionChargesLeft = aChargeCount;
    HeadsUpDisplay* display = FindDisplay();
    if (aChargeCount <= 0) {
        if (display) display->SetCompanionChargesTextActive(false);
        if (m_PlayerCompanion) m_PlayerCompanion->gameObject().SetActive(false);
        return;
    }
    if (display) {
        display->SetCompanionChargesTextActive(true);
        display->SetCompanionChargesText(fmt::format("Charges: {}", aChargeCount));
    }
}

HeadsUpDisplay* PlayerController::FindDisplay() {
    if (!m_HeadsUpDisplay) m_HeadsUpDisplay = engine::FindObjectOfType<HeadsUpDisplay>();
    return m_HeadsUpDisplay.get();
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
    hero.SetEulerAngles({0.0f, quarters * 90.0f, 0.0f});
    auto* animation = GetComponentInChildren<PlayerAnimationController>();
    if (animation) animation->ResetMeshRotation();
    const float dot = std::abs(glm::dot(hero.rotation(), leverObject->transform().rotation()));
    const float angle = dot > 0.999999f ? 0.0f : glm::degrees(2.0f * std::acos(std::min(dot, 1.0f)));
    if (animation) animation->OnTurnLever((angle > 90.0f) != leverTurned);
}

void PlayerController::CapturePart(PositionWriter& out) const {
    out.Int(m_CompanionChargesLeft);
    out.Bool(m_HasSoulLantern);
    out.Bool(m_Killed);
    // The counter stays up at 0 once the last charge is spent; it is down when none was given.
    const engine::GameObject* panel = m_HeadsUpDisplay ? m_HeadsUpDisplay->CompanionChargesPanel() : nullptr;
    out.Bool(panel && panel->activeSelf());
}

bool PlayerController::RestorePart(PositionReader& in) {
    m_CompanionChargesLeft = in.Int();
    SetHasSoulLantern(in.Bool());
    m_Killed = in.Bool();
    const bool shown = in.Bool();
    if (HeadsUpDisplay* display = FindDisplay()) {
        display->SetCompanionChargesTextActive(shown);
        display->SetCompanionChargesText(fmt::format("Charges: {}", m_CompanionChargesLeft));
    }
    return true;
}

void PlayerController::FinishRestore() {
    const bool killed = m_Killed;
    m_Killed = false;   // the marks of a dead hero are cleared too, then left as they are
    RecalculateInRangeEnemies();
    RecalculateInRangeLevers();
    m_Killed = killed;
}
