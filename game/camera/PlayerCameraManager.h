#pragma once
// Drives the level camera. The placement in force gives the direction the camera looks from
// (its follow offset) and the area in play (the tiles it names, or the whole board); the lens
// is fitted so that area, with room to stand on its tiles, fills the part of the screen that
// the in-level display and a shown dialogue leave free, on whatever shape the screen has. So a
// phone held upright shows the same board as a laptop, and a dialogue makes the board step
// aside rather than cover it. Change triggers switch placements as the hero walks between
// areas; the camera eases to each new view over the follow camera's damping time.
//
// A level with no placement on its player start is framed as a whole from the follow camera's
// authored offset.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/CameraFraming.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include "game/board/Position.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {
class Camera;
class FollowCamera;
}
class DialogueTrigger;
class HeadsUpDisplay;
class PlayerCameraTargetLocation;

class PlayerCameraManager : public engine::Component, public IPositionPart {
public:
    // Called once by the player spawn with the follow camera it found or created.
    void SetVirtualCamera(engine::FollowCamera* Camera);
    void ChangeCameraTargetLocation(std::int32_t targetLocationIndex);

    std::int32_t CurrentTargetLocationIndex() const { return m_CameraCurrentTargetLocationIndex; }
    engine::FollowCamera* VirtualCamera() const { return m_virtualCamera.get(); }
    // The placement in force; nullptr while the whole board is framed by default.
    const PlayerCameraTargetLocation* CurrentPlacement() const { return m_placement.get(); }
    // A tile in this cell belongs to the area in play.
    bool InArea(glm::ivec3 cell) const;

    // The parts of the display over the board on a screen of that size, as they are now.
    std::vector<engine::ScreenRect> Furniture(glm::vec2 screen);
    void Furniture(glm::vec2 screen, std::vector<engine::ScreenRect>& out);
    // The view the camera heads for on that screen with that furniture.
    FramingView PlannedView(glm::vec2 screen, std::span<const engine::ScreenRect> furniture);
    // The points the lens keeps on screen: each area tile's corners, and those of the cell
    // above a tile nobody's foot is barred from (where a body stands), at every stop of a
    // platform that carries it.
    const std::vector<glm::vec3>& AreaPoints();

    // The placement in force; the camera is at rest behind the hero after a restore.
    void CapturePart(PositionWriter& out) const override { out.Int(m_CameraCurrentTargetLocationIndex); }
    bool RestorePart(PositionReader& in) override {
        m_restoredIndex = in.Int();
        return true;
    }
    void FinishRestore() override;
    int FinishOrder() const override { return 2; }   // after the hero's reach marks

    template <class F>
    void Fields(F&) {}

protected:
    void Start() override;
    void LateUpdate() override;

private:
    // Eases the view toward the fitted one (cuts to it when nothing is shown yet) and places the camera.
    void Frame();
    void Apply(PlayerCameraTargetLocation* placement);
    // The placement on the first player start of the scene (none: the whole board).
    void ApplyStartPlacement();
    void FindScreenParts();

    std::int32_t m_CameraCurrentTargetLocationIndex = 0;
    std::vector<engine::Ref<PlayerCameraTargetLocation>> m_TargetLocations;
    engine::Ref<engine::FollowCamera> m_virtualCamera;
    engine::Ref<engine::GameObject> m_player;

    engine::Ref<PlayerCameraTargetLocation> m_placement;
    engine::Ref<HeadsUpDisplay> m_hud;
    std::vector<DialogueTrigger*> m_dialogueScratch;
    std::vector<engine::Ref<DialogueTrigger>> m_dialogues;
    bool m_partsFound = false;
    std::vector<glm::vec3> m_points;
    bool m_pointsValid = false;

    // The last fit and what it was made for.
    bool m_fitValid = false;
    glm::vec2 m_fitScreen{0.0f};
    std::vector<engine::ScreenRect> m_fitFurniture;
    std::vector<engine::ScreenRect> m_furniture;   // this frame's, its room kept
    FramingView m_target;
    // The view shown, easing toward the target.
    bool m_shown = false;
    FramingView m_view;
    std::int32_t m_restoredIndex = 0;
};
