#pragma once
// The main menu's level list: each time it is shown it removes the buttons of an earlier
// showing and makes one button per level of the scene loader's list, in list order, from the
// authored button template, as children of the container (whose layout arranges them).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class SceneLoader;

class LevelSelectUI : public engine::Component {
public:
    template <class F>
    void Fields(F& f) {
        f("m_levelButtonTemplate", m_levelButtonTemplate);
        f("m_levelButtonContainer", m_levelButtonContainer);
    }

protected:
    void OnEnable() override;

private:
    engine::Ref<engine::GameObject> m_levelButtonTemplate;
    engine::Ref<engine::Transform> m_levelButtonContainer;
    engine::Ref<SceneLoader> m_sceneLoader;
};
