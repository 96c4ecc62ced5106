#pragma once
// Turns the player's touches into hero actions. A touch is recorded from press to release; a
// short one is a tap cast into the scene, a longer one a swipe mapped by the hero's face to a
// grid direction and handed to his grid entity (a direction key's step goes the same way). While the hero is busy one touch waits in a
// buffer (and time runs up to twice as fast so it comes sooner) while the board's gate has a
// waiting hold (a turn, the hero's step); while it has a dropping one (menu, dialogue, shot,
// death) touches are dropped and the buffer emptied. It only reads the gate. At the end of
// each hero move it announces the turn.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Layers.h"
#include "game/grid/InputDirections.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Camera;
class CallbackContext;
}
class GridEntity;
class InputAction_Map;

class InputManager : public engine::Component {
public:
    struct InputEvent {
        glm::vec2 m_CurrentPosition{0.0f};   // where the touch was released
        glm::vec2 m_InitialPosition{0.0f};   // where it was pressed
        // Not a touch but a step asked for along this screen direction (a direction key);
        // zero for a touch.
        glm::vec2 m_StepDirection{0.0f};
    };

    InputManager();
    ~InputManager() override;

    // A step asked for along a screen direction (pixels, y up), as a direction key asks. It
    // enters where a released touch does: dropped while input is blocked or another input
    // waits, waiting in the buffer while the hero is busy, and read, when it is interpreted,
    // by the face he is on and the camera at that moment.
    void RequestStep(glm::vec2 screenDirection);

    // A touch or step waits in the buffer (and is not yet emptied by a dropping hold).
    bool HasBufferedInputs() const;
    // Announces the end of a hero move: gives back the step hold, then BeginTurnEvent,
    // PlayerMovedEvent, EndTurnEvent.
    void OnFinishedMove();
    InputDirections GetLatestInputDirection() const { return m_LatestInputDirection; }
    void SetCameraRef(engine::Camera* camera);

    // The board's gate is open: a touch now is acted on at once.
    bool IsReadyForInput() const;
    InputAction_Map* ActionMap() const { return m_ActionMap.get(); }

    template <class F>
    void Fields(F& f) {
        f("m_SwipeThreshold", m_SwipeThreshold);
        f("m_TimeScaleIncreaseRate", m_TimeScaleIncreaseRate);
    }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void StartTouch(const engine::CallbackContext& context);
    void EndTouch(const engine::CallbackContext& context);
    void TakeInput(const InputEvent& aInputEvent);
    void DetectSwipe(InputEvent aInputEvent);
    void OnTap(glm::vec2 aInitialPosition);
    glm::vec2 TouchPosition() const;
    // Empties the buffer when a dropping hold was taken since it was last looked at.
    void DropBufferIfBlocked();

    float m_SwipeThreshold = 50.0f;
    InputDirections m_LatestInputDirection = InputDirections::East;
    engine::Ref<GridEntity> m_GridEntity;
    std::unique_ptr<InputAction_Map> m_ActionMap;
    std::uint64_t m_seenDropCount = 0;   // the gate's drop count the buffer was filled under
    engine::Ref<engine::Camera> m_PlayerCamera;
    engine::LayerMask m_LayerMask;
    float m_TimeScaleIncreaseRate = 1.0f;
    InputEvent currentInputEvent;
    std::vector<InputEvent> bufferedInputEvents;
};
