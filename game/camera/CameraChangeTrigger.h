#pragma once
// A volume between two camera areas: entering it from the previous area switches to the
// target placement; leaving it picks the placement of the side the hero stepped out to.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/grid/DirectionNames.h"
#include "game/grid/InputDirections.h"

#include <cstdint>

class PlayerCameraManager;

class CameraChangeTrigger : public engine::Component {
public:
    std::int32_t m_PreviusCameraIndex = 0;
    std::int32_t m_TargetCameraIndex = 0;
    InputDirections m_IncomingDirection = InputDirections::East;

    template <class F>
    void Fields(F& f) {
        f("m_PreviusCameraIndex", m_PreviusCameraIndex);
        f("m_TargetCameraIndex", m_TargetCameraIndex);
        f("m_IncomingDirection", m_IncomingDirection);
    }

protected:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Ref<PlayerCameraManager> m_CameraManager;
};
