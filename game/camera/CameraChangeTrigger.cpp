/*
 * Switches the camera placement as the hero passes through a trigger volume; entering and leaving
 * are decided separately, so turning back inside undoes the switch.
 */
#include "game/camera/CameraChangeTrigger.h"

#include "engine/core/Find.h"
#include "engine/physics/Collider.h"
#include "game/camera/PlayerCameraManager.h"
#include "game/input/InputManager.h"

void CameraChangeTrigger::Start() { m_CameraManager = engine::FindObjectOfType<PlayerCameraManager>(); }

void CameraChangeTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!m_CameraManager) m_CameraManager = engine::FindObjectOfType<PlayerCameraManager>();
    if (!m_CameraManager || !other.CompareTag("Player")) return;
    // A hero coming from the target side already has that placement, so nothing changes until he
    // leaves.
    if (m_CameraManager->CurrentTargetLocationIndex() == m_PreviusCameraIndex)
        m_CameraManager->ChangeCameraTargetLocation(m_TargetCameraIndex);
}

void CameraChangeTrigger::OnTriggerExit(engine::Collider& other) {
    if (!m_CameraManager || !other.CompareTag("Player")) return;
    auto* inputManager = other.GetComponent<InputManager>();
    if (!inputManager) return;
    // With previous 1, target 2 and direction East, leaving on an East input selects 1; another
    // direction selects 2.
    const bool backOut = inputManager->GetLatestInputDirection() == m_IncomingDirection;
    m_CameraManager->ChangeCameraTargetLocation(backOut ? m_PreviusCameraIndex : m_TargetCameraIndex);
}
