#include "game/presentation/Breathing.h"

#include "engine/time/Time.h"
#include "game/presentation/PresentationOptions.h"

#include <cmath>

void Breathing::Start() { m_rest = transform().localScale(); }

void Breathing::LateUpdate() {
    if (PresentationOptions::Current().ReducedMotion() || m_period <= 0.0f) {
        if (transform().localScale() != m_rest) transform().SetLocalScale(m_rest);
        return;
    }
    const float phase = std::sin(engine::Time::realtimeSinceStartup() * 6.2831853f / m_period);
    // Taller as it breathes in, a little narrower: the volume stays about the same.
    transform().SetLocalScale(m_rest * glm::vec3(1.0f - 0.5f * m_depth * phase, 1.0f + m_depth * phase, 1.0f - 0.5f * m_depth * phase));
}
