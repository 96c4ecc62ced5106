// The camera rig: placements applied to the follow camera, and change volumes switching them
// as the hero walks from one area into the next and back.
#include "game/camera/CameraChangeTrigger.h"
#include "game/camera/PlayerCameraManager.h"
#include "game/camera/PlayerCameraTargetLocation.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/FollowCamera.h"
#include "game/grid/GridEntity.h"
#include "game/input/InputManager.h"
#include "game/player/PlayerStart.h"
#include "support/HeroWorld.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Placements are attached to the start object or to objects of their own, then handed to the
// manager through SetVirtualCamera, and the tests read the resulting follow offset and placement
// number. Each test creates its placements before that call. The change volumes are exercised by
// dragging the hero along a row of five tiles with his collider on, so switching runs through the
// real input and trigger steps. No damping is set, so the camera reaches its planned position
// without easing.
class CameraRigTest : public HeroWorld {
protected:
    void SetUp() override {
        AddRow({0, 0, 0}, {4, 0, 0});
        controller.layers.push_back({});
        controller.layers[0].states.push_back({"Idle"});
        AddHero({0, 0, 0}, EntityOrientation::OnTile, [&](engine::GameObject& go) {
            // Half a unit wide, so on tile 1 the hero spans x 0.75 to 1.25 and stays clear of a
            // volume on tile 2, which begins at 1.55. Just the hero on the volume's own tile
            // touches it.
            go.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.5f));
            body = &engine().CreateObject("Model", &go.transform()).AddComponent<engine::Animator>();
            body->SetController(&controller);
        });
        // The start object gets no placement here; each test adds one with the distance it needs.
        start = &engine().CreateObject("Player Start");
        start->AddComponent<PlayerStart>();
        engine::GameObject& cameraObject = engine().CreateObject("Follow Camera");
        follow = &cameraObject.AddComponent<engine::FollowCamera>();
        manager = &cameraObject.AddComponent<PlayerCameraManager>();
    }

    // The distance d becomes the offset (d, d, -d) and the look-at offset is added to it: 3 with
    // {0, 1, 0} gives (3, 4, -3).
    PlayerCameraTargetLocation& Placement(engine::GameObject& on, int index, int distance, glm::vec3 offset = {}) {
        auto& p = on.AddComponent<PlayerCameraTargetLocation>();
        p.m_TargetLocationIndex = index;
        p.m_Distance = distance;
        p.M_LookAtOffset = offset;
        return p;
    }
    PlayerCameraTargetLocation& Placement(int index, int distance, glm::vec3 offset = {}) {
        return Placement(engine().CreateObject(fmt::format("placement {}", index)), index, distance, offset);
    }
    // A change volume around the top of the tile in the cell.
    CameraChangeTrigger& Volume(glm::ivec3 cell, int previous, int target, InputDirections incoming) {
        engine::GameObject& go = engine().CreateObject("camera change");
        // One unit above the cell's centre, so the box spans y 0.55 to 1.45, just over the tile's
        // top face at 0.5 where the hero stands.
        go.transform().SetPosition(glm::vec3(cell) + glm::vec3(0, 1, 0));
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.SetIsTrigger(true);
        box.SetSize(glm::vec3(0.9f));
        auto& trigger = go.AddComponent<CameraChangeTrigger>();
        trigger.m_PreviusCameraIndex = previous;
        trigger.m_TargetCameraIndex = target;
        trigger.m_IncomingDirection = incoming;
        return trigger;
    }
    // A swipe, so the input manager remembers the direction.
    void Walk(InputDirections d) {
        // Any direction other than East is swiped as West, so these two are the ones a test can
        // ask for.
        Drag(d == InputDirections::East ? glm::vec2(60, -60) : glm::vec2(-60, 60));
        // A failure here leaves Walk alone; the calling test carries on with its next line.
        ASSERT_EQ(input->GetLatestInputDirection(), d);
        Step(3);   // the trigger step after the next fixed step
    }

    engine::AnimatorController controller;
    engine::Animator* body = nullptr;
    engine::GameObject* start = nullptr;
    engine::FollowCamera* follow = nullptr;
    PlayerCameraManager* manager = nullptr;
};

// Compares by distance, since normalised vectors and camera positions carry rounding errors that
// == would reject.
MATCHER_P(IsVec, expected, fmt::format("is ({}, {}, {})", expected.x, expected.y, expected.z)) {
    return glm::distance(arg, expected) < 1e-5f;
}

TEST_F(CameraRigTest, TheStartPlacementSetsTheOffsetAndTheRigPlacesTheCamera) {
    Placement(*start, 0, 3, {0, 1, 0});
    // A follow target is set first, so that the null checks below prove SetVirtualCamera clears
    // it.
    follow->SetFollow(&body->transform());
    manager->SetVirtualCamera(follow);
    EXPECT_EQ(follow->Follow(), nullptr) << "the area is framed, not the hero chased";
    EXPECT_EQ(follow->LookAt(), nullptr);
    EXPECT_THAT(follow->FollowOffset(), IsVec(glm::vec3(3, 4, -3)));
    // The offset is already applied at this point, but the number stays -1 until the first frame.
    EXPECT_EQ(manager->CurrentTargetLocationIndex(), -1);
    Step();
    EXPECT_EQ(manager->CurrentTargetLocationIndex(), 0) << "set before the first frame";
    EXPECT_EQ(manager->VirtualCamera(), follow);
}

TEST_F(CameraRigTest, ZeroReturnsToTheStartEvenWithoutNumberedPlacements) {
    Placement(*start, 0, 2);
    manager->SetVirtualCamera(follow);
    Step();
    // An offset that no placement would give makes it visible whether a change was applied: it
    // survives the unknown number 5 and is replaced on the return to 0.
    follow->SetFollowOffset({9, 9, 9});
    manager->ChangeCameraTargetLocation(5);
    EXPECT_THAT(follow->FollowOffset(), IsVec(glm::vec3(9, 9, 9))) << "a number that matches nothing";
    manager->ChangeCameraTargetLocation(0);
    EXPECT_THAT(follow->FollowOffset(), IsVec(glm::vec3(2, 2, -2)));
    EXPECT_EQ(manager->CurrentTargetLocationIndex(), 0);
}

TEST_F(CameraRigTest, OfEqualNumbersTheLaterPlacementWins) {
    Placement(*start, 0, 3);
    Placement(1, 4);
    Placement(1, 6);
    // A placement with another number comes last, so simply taking the last one would give (8, 8,
    // -8) and fail. The expected (6, 6, -6) is the later of the two numbered 1.
    Placement(2, 8);
    manager->SetVirtualCamera(follow);
    manager->ChangeCameraTargetLocation(1);
    EXPECT_THAT(follow->FollowOffset(), IsVec(glm::vec3(6, 6, -6)));
    EXPECT_EQ(manager->CurrentTargetLocationIndex(), 1);
}

TEST_F(CameraRigTest, ChangeVolumesSwitchAreasBothWays) {
    Placement(*start, 0, 3);
    Placement(1, 5);
    // The hero starts on tile 0, and the walks below take him over tiles 1, 2, 3, 2 and 1, through
    // the volume once each way.
    Volume({2, 0, 0}, 0, 1, InputDirections::West);
    manager->SetVirtualCamera(follow);
    Step();
    const glm::vec3 startOffset(3, 3, -3), areaOffset(5, 5, -5);

    Walk(InputDirections::East);
    Walk(InputDirections::East);   // into the volume from the start area
    EXPECT_EQ(manager->CurrentTargetLocationIndex(), 1);
    EXPECT_THAT(follow->FollowOffset(), IsVec(areaOffset));

    Walk(InputDirections::East);   // out on the far side: the target area's placement
    EXPECT_EQ(manager->CurrentTargetLocationIndex(), 1);
    Walk(InputDirections::West);   // in again, but the current placement is not the previous one
    EXPECT_EQ(manager->CurrentTargetLocationIndex(), 1);
    EXPECT_THAT(follow->FollowOffset(), IsVec(areaOffset));

    Walk(InputDirections::West);   // out stepping in the incoming direction: back to the start
    EXPECT_EQ(manager->CurrentTargetLocationIndex(), 0);
    EXPECT_THAT(follow->FollowOffset(), IsVec(startOffset));
}

TEST_F(CameraRigTest, TheCameraLooksAlongThePlacementsOffset) {
    Placement(*start, 0, 3, {0, 1, 0});
    manager->SetVirtualCamera(follow);
    Step(2);
    // The camera looks against its offset: (3, 4, -3) turned round is (-3, -4, 3).
    EXPECT_THAT(follow->transform().forward(), IsVec(glm::normalize(glm::vec3(-3, -4, 3))));
    const FramingView view = manager->PlannedView({1280, 720}, {});
    EXPECT_THAT(follow->transform().position(), IsVec(view.position)) << "no damping: there at once";
    // Just the directions are compared, because fitting the view may change how far back the
    // camera stands.
    EXPECT_THAT(glm::normalize(view.position - view.lookAt), IsVec(glm::normalize(glm::vec3(3, 4, -3))));
}

}  // namespace
