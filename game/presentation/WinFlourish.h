#pragma once
// A short flourish on the ending tile when the hero steps onto it: rings of light rise from
// the tile and a crown of sparks opens over it, over about a second, while the level's result
// takes over. With reduced motion the rings stand still and glow instead. Watches the hero's
// tile; the end of the level is the rules'.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GridEntity;

class WinFlourish : public engine::Component {
public:
    static constexpr float kSeconds = 1.4f;
    static constexpr int kRings = 3;

    bool Shown() const { return m_age >= 0.0f; }

    template <class F>
    void Fields(F&) {}

protected:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<GridEntity> m_grid;
    engine::Ref<engine::GameObject> m_root;
    float m_age = -1.0f;
};
