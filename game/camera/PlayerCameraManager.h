#pragma once
// Drives the follow camera: points it at the hero's animated body and sets its offset from the
// placement in force. Change triggers switch placements as the hero walks between areas.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/board/Position.h"

#include <cstdint>
#include <vector>

namespace engine {
class FollowCamera;
}
class PlayerCameraTargetLocation;

class PlayerCameraManager : public engine::Component, public IPositionPart {
public:
    // Called once by the player spawn with the follow camera it found or created.
    void SetVirtualCamera(engine::FollowCamera* Camera);
    void ChangeCameraTargetLocation(std::int32_t targetLocationIndex);

    std::int32_t CurrentTargetLocationIndex() const { return m_CameraCurrentTargetLocationIndex; }
    engine::FollowCamera* VirtualCamera() const { return m_virtualCamera.get(); }

    // The placement in force; the camera is at rest behind the hero after a restore.
    void CapturePart(PositionWriter& out) const override { out.Int(m_CameraCurrentTargetLocationIndex); }
    bool RestorePart(PositionReader& in) override {
        m_restoredIndex = in.Int();
        return true;
    }
    void FinishRestore() override;
    int FinishOrder() const override { return 1; }

    template <class F>
    void Fields(F&) {}

protected:
    void Start() override;

private:
    void Apply(const PlayerCameraTargetLocation& placement);
    // The placement on the first player start of the scene.
    void ApplyStartPlacement();

    std::int32_t m_CameraCurrentTargetLocationIndex = 0;
    std::vector<engine::Ref<PlayerCameraTargetLocation>> m_TargetLocations;
    engine::Ref<engine::FollowCamera> m_virtualCamera;
    engine::Ref<engine::GameObject> m_player;
    std::int32_t m_restoredIndex = 0;
};
