#pragma once
// Where the hero begins a level, placed once in each level scene. When it is created it
// decides where the hero starts (here, or at the checkpoint the scene loader remembers for
// this level), places the hero there (or makes him from the template when the scene has
// none), gives him the level's starting equipment or the checkpoint's, marks the passed
// checkpoints as reached, hands the follow camera to the camera manager, and switches itself
// off. The start camera placement sits on the same object.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/FollowCamera.h"

#include <cstdint>

class PlayerStart : public engine::Component {
public:
    template <class F>
    void Fields(F& f) {
        f("playerTemplate", playerTemplate);
        f("m_VirtualCameraTemplate", m_VirtualCameraTemplate);
        f("m_CompanionCharges", m_CompanionCharges);
        f("m_Arrows", m_Arrows);
        f("m_PlayerHasSoulLantern", m_PlayerHasSoulLantern);
    }

protected:
    void Awake() override;

private:
    engine::Ref<engine::GameObject> playerTemplate;
    engine::Ref<engine::FollowCamera> m_VirtualCameraTemplate;
    std::int32_t m_CompanionCharges = 0;
    std::int32_t m_Arrows = 0;
    bool m_PlayerHasSoulLantern = false;
};
