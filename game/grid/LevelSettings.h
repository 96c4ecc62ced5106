#pragma once
// The level's two colours, given to its tiles when the level's objects are created: every
// tile takes the tile colour, then every tile carried by a moving platform the platform
// colour. Each renderer changes its own material copy; shared materials stay as they are.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

class LevelSettings : public engine::Component {
public:
    template <class F>
    void Fields(F& f) {
        f("m_tileColor", m_tileColor);
        f("m_movingPlatformColor", m_movingPlatformColor);
    }

protected:
    void Awake() override { SetColor(); }

private:
    void SetColor();

    glm::vec4 m_tileColor{1.0f};
    glm::vec4 m_movingPlatformColor{1.0f};
};
