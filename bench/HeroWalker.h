#pragma once
// Keeps the hero of a frame-time benchmark busy through the touch screen, as a player would.
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/input/Touchscreen.h"
#include "game/input/InputManager.h"

#include <glm/glm.hpp>

// Keeps the hero busy: whenever he is ready, a drag from the screen centre, East then West,
// one touch event a frame as a finger makes it.
class HeroWalker {
public:
    void Feed(engine::Engine& engine) {
        auto& touches = engine.GetService<engine::Touchscreen>();
        const glm::vec2 centre = glm::vec2(touches.screenSize()) * 0.5f;
        if (m_phase > 0) {
            if (m_phase == 1) touches.FingerMove(0, centre + 0.5f * m_delta);
            else touches.FingerUp(0, centre + m_delta);
            m_phase = m_phase == 2 ? 0 : m_phase + 1;
            return;
        }
        engine::GameObject* hero = engine::FindWithTag("Player");
        auto* input = hero ? hero->GetComponent<InputManager>() : nullptr;
        if (!input || !input->IsReadyForInput() || input->HasBufferedInputs()) return;
        m_delta = m_east ? glm::vec2(100, -100) : glm::vec2(-100, 100);
        m_east = !m_east;
        ++m_steps;
        touches.FingerDown(0, centre);
        m_phase = 1;
    }
    int Steps() const { return m_steps; }

private:
    int m_phase = 0;   // 0 idle, 1 down was fed, 2 halfway was fed
    glm::vec2 m_delta{0.0f};
    bool m_east = true;
    int m_steps = 0;
};
