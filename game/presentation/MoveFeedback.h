#pragma once
// Answers the player's touches the rules leave without an answer: a swipe the hero cannot
// walk gives a small bump of his model toward the refused way and a soft sound, and a tap
// that reaches nothing to use leaves a small ripple where it touched the board. It listens to
// the hero's touch actions after his input manager has read them and reads what came of it
// (a step makes input not ready; a refused one leaves everything as it was). Keys and
// menus are not touches here, so they get neither.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/InputAction.h"

#include <glm/glm.hpp>

class GridEntity;
class InputManager;
class PlayerController;

class MoveFeedback : public engine::Component {
public:
    static constexpr float kBumpSeconds = 0.22f;
    static constexpr float kBumpDistance = 0.14f;
    static constexpr float kRippleSeconds = 0.5f;

    void OnTouchStarted(const engine::CallbackContext& context);
    void OnTouchEnded(const engine::CallbackContext& context);

    // How many of each it has shown, for tests.
    int Bumps() const { return m_bumps; }
    int Ripples() const { return m_ripples; }

    template <class F>
    void Fields(F&) {}

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Bump(glm::vec3 worldDirection);
    void Ripple(glm::vec2 screenPoint);
    glm::vec2 TouchPosition() const;

    engine::Ref<InputManager> m_input;
    engine::Ref<GridEntity> m_grid;
    engine::Ref<PlayerController> m_player;
    engine::Ref<engine::GameObject> m_offset;   // between the hero and his model: what bumps
    engine::Ref<engine::GameObject> m_ripple;
    float m_threshold = 50.0f;
    glm::vec2 m_pressedAt{0.0f};
    glm::vec3 m_bumpDirection{0.0f};
    float m_bumpAge = -1.0f;
    float m_rippleAge = -1.0f;
    int m_bumps = 0;
    int m_ripples = 0;
    bool m_hooked = false;
};
