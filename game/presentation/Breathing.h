#pragma once
// A slow breath for a character without an idle animation of its own (the fiend): its object
// swells and settles about its authored scale, in real time so a raised game speed does not
// make it pant. Reduced motion leaves it still.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

class Breathing : public engine::Component {
public:
    template <class F>
    void Fields(F& f) {
        f("m_period", m_period);
        f("m_depth", m_depth);
    }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    float m_period = 2.4f;   // seconds a breath
    float m_depth = 0.05f;   // share of the scale it swells by
    glm::vec3 m_rest{1.0f};
};
