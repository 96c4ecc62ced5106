#include "game/player/PlayerStart.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Find.h"
#include "game/camera/PlayerCameraManager.h"
#include "game/grid/GridEntity.h"
#include "game/level/Checkpoint.h"
#include "game/levels/SceneLoader.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInventory.h"

void PlayerStart::Awake() {
    engine::Transform* spawn = &transform();
    std::int32_t charges = m_CompanionCharges;
    std::int32_t arrows = m_Arrows;
    if (SceneLoader* loader = SceneLoader::Instance()) {
        const std::int32_t reached = loader->GetLevelCheckpoint();
        if (reached > 0) {
            for (Checkpoint* checkpoint : engine::FindObjectsOfType<Checkpoint>()) {
                if (checkpoint->Index() == reached) {
                    spawn = &checkpoint->transform();
                    charges = checkpoint->Charges();
                    arrows = checkpoint->Arrows();
                    // The hero appears inside its volume, which reports him entering: shown as
                    // reached beforehand, it re-sends its index (the loader keeps the larger)
                    // but does not greet him with its sound on every restart.
                    checkpoint->SetTriggered(true);
                } else if (checkpoint->Index() < reached) {
                    checkpoint->SetTriggered(true);
                }
            }
        }
    }

    engine::GameObject* hero = engine::FindWithTag("Player");
    if (hero) {
        hero->transform().SetPositionAndRotation(spawn->position(), spawn->rotation());
        // A hero already awake stood on the tile under his authored place; he now stands on
        // the one under the spawn point, and his steps start from there.
        if (auto* grid = hero->GetComponent<GridEntity>(); grid && grid->CurrentTile()) grid->StandOnTileBelow();
    } else if (playerTemplate) {
        hero = engine::Instantiate(*playerTemplate, spawn->position(), spawn->rotation());
    }

    if (auto* controller = hero ? hero->GetComponent<PlayerController>() : nullptr) {
        controller->SetCompanionChargesLeft(charges);
        controller->SetHasSoulLantern(m_PlayerHasSoulLantern);
        if (auto* inventory = hero->GetComponent<PlayerInventory>())
            for (std::int32_t i = 0; i < arrows; ++i) inventory->CollectArrow();
    }

    engine::FollowCamera* camera = engine::FindObjectOfType<engine::FollowCamera>();
    if (!camera && m_VirtualCameraTemplate)
        camera = engine::Instantiate(*m_VirtualCameraTemplate, transform().position(), transform().rotation());
    if (camera)
        if (auto* manager = camera->GetComponent<PlayerCameraManager>()) manager->SetVirtualCamera(camera);

    SetEnabled(false);
}
