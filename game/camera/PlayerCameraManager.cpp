#include "game/camera/PlayerCameraManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Find.h"
#include "engine/render/FollowCamera.h"
#include "game/camera/PlayerCameraTargetLocation.h"
#include "game/player/PlayerStart.h"

#include <algorithm>

void PlayerCameraManager::Start() {
    m_CameraCurrentTargetLocationIndex = 0;
    m_virtualCamera = GetComponentInParent<engine::FollowCamera>();
}

void PlayerCameraManager::SetVirtualCamera(engine::FollowCamera* Camera) {
    m_virtualCamera = Camera;
    auto placements = engine::FindObjectsOfType<PlayerCameraTargetLocation>();
    std::sort(placements.begin(), placements.end(),
              [](auto* a, auto* b) { return a->InstanceId() < b->InstanceId(); });
    m_TargetLocations.assign(placements.begin(), placements.end());
    m_player = engine::FindWithTag("Player");
    ApplyStartPlacement();
    m_CameraCurrentTargetLocationIndex = -1;
}

void PlayerCameraManager::ChangeCameraTargetLocation(std::int32_t targetLocationIndex) {
    if (targetLocationIndex == 0) {
        ApplyStartPlacement();
        m_CameraCurrentTargetLocationIndex = 0;
        return;
    }
    // Equal numbers are all applied in list order, so the last one stays.
    for (const auto& placement : m_TargetLocations) {
        if (!placement || placement->m_TargetLocationIndex != targetLocationIndex) continue;
        Apply(*placement);
        m_CameraCurrentTargetLocationIndex = targetLocationIndex;
    }
}

void PlayerCameraManager::ApplyStartPlacement() {
    // The player start switches itself off once it has placed the hero; it still marks the
    // start placement.
    auto* start = engine::FindObjectOfType<PlayerStart>(true);
    auto* placement = start ? start->GetComponent<PlayerCameraTargetLocation>() : nullptr;
    if (placement) Apply(*placement);
}

void PlayerCameraManager::Apply(const PlayerCameraTargetLocation& placement) {
    if (!m_virtualCamera || !m_player) return;
    auto* body = m_player->GetComponentInChildren<engine::Animator>();
    if (!body) return;
    m_virtualCamera->SetFollow(&body->transform());
    m_virtualCamera->SetLookAt(&body->transform());
    m_virtualCamera->SetFollowOffset(placement.FollowOffset());
}

void PlayerCameraManager::FinishRestore() {
    if (m_restoredIndex != m_CameraCurrentTargetLocationIndex) ChangeCameraTargetLocation(m_restoredIndex);
    if (m_virtualCamera) m_virtualCamera->SnapToTarget();
}
