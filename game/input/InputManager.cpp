/*
 * Carries a touch or a requested step from input to the board. Both enter at TakeInput, which
 * drops them, interprets them at once or buffers one, depending on the board's gate; FixedUpdate
 * interprets the buffered one when the gate opens. DetectSwipe then tells a tap from a step and
 * hands it to Board::Act or Board::Step. The action map made in Awake must exist before the
 * component is enabled or started.
 */
#include "game/input/InputManager.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/board/Board.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/grid/GridEntity.h"
#include "game/input/InputAction_Map.h"
#include "game/input/SwipeMapping.h"

#include <glm/geometric.hpp>

#include <algorithm>

using namespace Quenvale::Events;

// Defined here and not in the header, where InputAction_Map is incomplete and the unique_ptr could
// not destroy it.
InputManager::InputManager() = default;
InputManager::~InputManager() = default;

void InputManager::Awake() {
    m_ActionMap = std::make_unique<InputAction_Map>();
    m_GridEntity = GetComponent<GridEntity>();
    // Taps are cast against these two layers, so objects on other layers neither receive a tap nor
    // block it.
    m_LayerMask = engine::LayerMask::GetMask("Interactables") | engine::LayerMask::GetMask("Enemies");
}

void InputManager::Start() {
    m_PlayerCamera = engine::Camera::main();
    auto touch = m_ActionMap->Touch_Input();
    touch.TouchPress().started += engine::InputActionEvent::Handler::Bind<&InputManager::StartTouch>(this);
    touch.TouchPress().canceled += engine::InputActionEvent::Handler::Bind<&InputManager::EndTouch>(this);
}

void InputManager::SetCameraRef(engine::Camera* camera) { m_PlayerCamera = camera; }

void InputManager::OnEnable() { m_ActionMap->Enable(); }
void InputManager::OnDisable() { m_ActionMap->Disable(); }

glm::vec2 InputManager::TouchPosition() const {
    return m_ActionMap->Touch_Input().TouchPosition().ReadValue<glm::vec2>();
}

void InputManager::StartTouch(const engine::CallbackContext&) {
    currentInputEvent.m_InitialPosition = TouchPosition();
}

void InputManager::EndTouch(const engine::CallbackContext& context) {
    // Disabling the actions (this component disabled, its scene unloaded) cancels the press
    // with the finger still down; that is no release, and the position reads zero by then.
    if (context.ReadValueAsButton()) return;
    currentInputEvent.m_CurrentPosition = TouchPosition();
    TakeInput(currentInputEvent);
}

void InputManager::RequestStep(glm::vec2 screenDirection) {
    // A zero direction marks an InputEvent as a touch, so letting one through would be read as a
    // tap at the screen's origin.
    if (glm::length(screenDirection) == 0.0f) return;
    InputEvent step;
    step.m_StepDirection = screenDirection;
    TakeInput(step);
}

bool InputManager::IsReadyForInput() const { return Board::Current().Gate().IsOpen(); }

bool InputManager::HasBufferedInputs() const {
    // Comparing counts also catches a dropping hold that was taken and given back since the last
    // look, which the gate's present state would not show.
    return !bufferedInputEvents.empty() && m_seenDropCount == Board::Current().Gate().DropCount();
}

void InputManager::DropBufferIfBlocked() {
    const std::uint64_t drops = Board::Current().Gate().DropCount();
    if (drops == m_seenDropCount) return;
    m_seenDropCount = drops;
    bufferedInputEvents.clear();
}

void InputManager::TakeInput(const InputEvent& aInputEvent) {
    const InputGate& gate = Board::Current().Gate();
    // Comes before the test for a waiting input, so that one already voided by a dropping hold
    // does not keep the new one out.
    DropBufferIfBlocked();
    if (gate.Drops()) return;
    // The first input to wait is kept and later ones are discarded until it has been interpreted.
    if (!bufferedInputEvents.empty()) return;
    if (gate.IsOpen()) DetectSwipe(aInputEvent);
    else bufferedInputEvents.push_back(aInputEvent);
}

void InputManager::FixedUpdate() {
    DropBufferIfBlocked();
    if (bufferedInputEvents.empty()) {
        // With nothing waiting there is nothing to hurry, so time returns to normal.
        engine::Time::SetTimeScale(1.0f);
        return;
    }
    if (!Board::Current().Gate().IsOpen()) {
        // The fixed step is scaled time: divided by the scale it is the real time of one step,
        // so the scale rises by the rate per real second.
        float scale = engine::Time::timeScale();
        // At scale 1.25, a fixed step of 0.02 and a rate of 1, this adds 0.02 / 1.25 = 0.016 and
        // gives 1.266.
        scale += m_TimeScaleIncreaseRate * (engine::Time::fixedDeltaTime() / scale);
        engine::Time::SetTimeScale(std::clamp(scale, 1.0f, 2.0f));
        return;
    }
    // The input stays in the buffer while it is interpreted, so TakeInput refuses another
    // meanwhile. DetectSwipe works on its own copy, which survives the buffer being emptied.
    DetectSwipe(bufferedInputEvents.front());
    // Interpreting it may have started a shot, whose hold empties the buffer.
    DropBufferIfBlocked();
    // Tested again because the buffer may just have been emptied, and erasing from an empty vector
    // is undefined.
    if (!bufferedInputEvents.empty()) bufferedInputEvents.erase(bufferedInputEvents.begin());
}

void InputManager::DetectSwipe(InputEvent aInputEvent) {
    const bool key = aInputEvent.m_StepDirection != glm::vec2(0.0f);
    glm::vec2 delta = aInputEvent.m_CurrentPosition - aInputEvent.m_InitialPosition;
    // Length decides between tap and swipe, while the mapping looks at each axis. With a threshold
    // of 50, a drag of (30, 40) has length 50 and is no tap, yet neither axis reaches 50, so it
    // gives no direction.
    if (!key && glm::length(delta) < m_SwipeThreshold) {
        OnTap(aInputEvent.m_InitialPosition);
        return;
    }
    if (!m_GridEntity) return;
    std::optional<InputDirections> direction;
    if (!key) direction = SwipeToDirection(delta, m_GridEntity->CurrentOrientation(), m_SwipeThreshold);
    else if (m_PlayerCamera)
        direction = ScreenDirectionToStep(aInputEvent.m_StepDirection, *m_PlayerCamera, transform().position(),
                                          m_GridEntity->CurrentOrientation());
    if (!direction) return;
    // A refused step leaves the last direction as it was, for OnFinishedMove to report.
    if (Board::Current().Step(*direction)) m_LatestInputDirection = *direction;
}

void InputManager::OnTap(glm::vec2 aInitialPosition) {
    if (!m_PlayerCamera) {
        engine::Log::Error("Input manager has no camera to cast a tap from");
        return;
    }
    engine::Ray ray = m_PlayerCamera->ScreenPointToRay({aInitialPosition.x, aInitialPosition.y, 0.0f});
    auto hits = engine::Physics::RaycastAll(ray, engine::Physics::Infinity, m_LayerMask);
    for (const auto& hit : hits) {
        // Something tapped before may have removed what lies behind it.
        if (!hit.collider || hit.collider->gameObject().IsBeingDestroyed()) return;
        // The first object the board accepts takes the tap; a refused one passes it on to the next
        // hit.
        if (Board::Current().Act(hit.collider->gameObject())) return;
    }
}

void InputManager::OnFinishedMove() {
    InputGate& gate = Board::Current().Gate();
    gate.Release(InputHold::Step, this);
    // A waiting input keeps the raised time scale; FixedUpdate resets it once the buffer is empty.
    if (!HasBufferedInputs()) engine::Time::SetTimeScale(1.0f);
    // A step that ends after the hero's death is no move: nothing answers it, and its turn
    // is over.
    if (gate.IsHeld(InputHold::Death)) {
        // No EndTurnEvent is sent on this path, so the turn hold is given back here.
        gate.Release(InputHold::Turn, this);
        return;
    }
    EventDispatcher::Dispatch(BeginTurnEvent(this));
    EventDispatcher::Dispatch(PlayerMovedEvent(this, m_LatestInputDirection));
    EventDispatcher::Dispatch(EndTurnEvent(this));
}
