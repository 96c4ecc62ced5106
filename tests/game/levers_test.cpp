// Levers and the fiend: the lever's own turn around its platforms' turns, the hand pull on its
// tile, the fiend's flight for one charge, and the lookups a lever makes at start-up.
#include "game/levers/Lever_Manager.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"
#include "game/input/InputManager.h"
#include "game/level/MovingPlatform.h"
#include "game/levers/FiendController.h"
#include "game/player/PlayerController.h"
#include "support/HeroWorld.h"
#include "support/LevelObjects.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// Each test starts with a row of tiles from x 0 to 6, the hero on its first tile with a fiend
// above him, and a platform beyond the row's far end. Levers are added by the tests themselves,
// which then step once so that the lever's start-up lookups have run before anything is pulled.
class LeverTest : public HeroWorld {
protected:
    // The fiend hangs below a place object 1.2 above the hero, so being home means a local
    // position of zero. Its speed of 6 units per second is set here because the flight test counts
    // its times from it.
    void SetUp() override {
        AddRow({0, 0, 0}, {6, 0, 0});
        AddHero({0, 0, 0}, EntityOrientation::OnTile, [this](engine::GameObject& go) {
            AddBody(go);
            engine::GameObject& place = engine().CreateObject("Fiend place", &go.transform());
            place.transform().SetLocalPosition({0, 1.2f, 0});
            engine::GameObject& body = engine().CreateObject("Fiend", &place.transform());
            fiend = &body.AddComponent<FiendController>();
            AuthorFields(*fiend, {{"m_MoveSpeed", 6.0f}});
        });
        // The string in the field list stands for the object passed as the last argument, so the
        // two must go together.
        AuthorFields(*player, {{"m_PlayerCompanion", "fiend"}}, fiend);
        // A platform of one tile two cells north of the row's end, moving one further north.
        engine::GameObject& platformObject = engine().CreateObject("Platform");
        platformObject.transform().SetPosition({6, 0, 2});
        platform = &platformObject.AddComponent<MovingPlatform>();
        AuthorFields(*platform, {{"waypoints", {{6, 0, 3}}}});
        // The tile is a child of the platform's object, so it is carried along when the platform
        // moves to its waypoint one unit away.
        AddTile({6, 0, 2}).transform().SetParent(&platformObject.transform());
    }

    // The lever sits half a unit above the tile in its cell. Without a platform its list stays as
    // it was created, and the lever has only its own turn to run.
    Lever_Manager& AddLever(glm::ivec3 cell, bool withPlatform = true) {
        engine::GameObject& go = engine().CreateObject("Lever");
        go.transform().SetPosition(glm::vec3(cell) + glm::vec3(0, 0.5f, 0));
        go.SetLayer(engine::Layers::Interactables);
        go.AddComponent<GridEntity>();   // stands on its tile, where the hero's reach search looks
        Lever_Manager& lever = go.AddComponent<Lever_Manager>();
        if (withPlatform) AuthorFields(lever, {{"m_movingPlatforms", {"platform"}}}, platform);
        return lever;
    }

    FiendController* fiend = nullptr;
    MovingPlatform* platform = nullptr;
};

TEST_F(LeverTest, APullByHandSwitchesAtOnceAndMovesThePlatformsHalfASecondLaterInsideItsTurn) {
    Lever_Manager& lever = AddLever({0, 0, 0});
    TurnRecorder& turns = AddRecorder();
    Step();
    // Two charges, so that one taken by mistake would show as 1.
    player->SetCompanionChargesLeft(2);

    ASSERT_TRUE(lever.turnLever());
    EXPECT_EQ(player->CompanionChargesLeft(), 2) << "no charge for a pull by hand";
    EXPECT_TRUE(lever.leverTurned());
    Settle();
    EXPECT_EQ(turns.lines, Lines{"Begin none"});
    EXPECT_FALSE(input->IsReadyForInput());

    // 0.45 s is just short of the half-second wait, and the further 0.1 s brings the total to 0.55
    // s, just past it.
    engine().StepSeconds(0.45f);
    EXPECT_FALSE(platform->isMoving());
    engine().StepSeconds(0.1f);
    Settle();
    // The platform opens its turn before the lever's closes: input stays blocked.
    EXPECT_TRUE(platform->isMoving());
    // The order matters: open turns go from one to two and back to one. Were the first to end
    // before the second began, the count would touch zero, and all turns would be reported ended
    // while the platform still had to move.
    EXPECT_EQ(turns.lines, (Lines{"Begin none", "Begin none", "End none"}));
    EXPECT_FALSE(input->IsReadyForInput());
    EXPECT_EQ(log.Count("All Turns Ended"), 0);

    engine().StepSeconds(1.2f);
    EXPECT_EQ(turns.lines, (Lines{"Begin none", "Begin none", "End none", "End none"}));
    EXPECT_EQ(platform->transform().position(), glm::vec3(6, 0, 3));
    EXPECT_EQ(log.Count("All Turns Ended"), 1);
    EXPECT_TRUE(input->IsReadyForInput());
}

TEST_F(LeverTest, ALeverMarkedForTheFiendUnderTheHeroIsPulledByHandForNoCharge) {
    Lever_Manager& lever = AddLever({0, 0, 0});
    Step();
    player->SetCompanionChargesLeft(2);
    // Set directly, the mark opens both ways of pulling at once. Had the fiend been chosen, one
    // charge would be gone and the lever would still be unturned.
    lever.SetCanSendDevilCompanionTo(true);   // also in the fiend's reach: the hand comes first
    ASSERT_TRUE(lever.turnLever());
    EXPECT_EQ(player->CompanionChargesLeft(), 2);
    EXPECT_TRUE(lever.leverTurned()) << "pulled at once, not on a fiend's arrival";
    EXPECT_TRUE(fiend->IsStationary());
}

TEST_F(LeverTest, ASecondActivationDuringTheWaitChangesNothingAndALeverWithoutPlatformsStillTakesItsTurn) {
    Lever_Manager& lever = AddLever({1, 0, 0}, false);
    TurnRecorder& turns = AddRecorder();
    Step();
    lever.Activate();
    Step(10);
    // Falls inside the wait begun by the first call. If it counted, the lever would flip back to
    // off, and a second pair of turn lines could follow.
    lever.Activate();
    EXPECT_TRUE(lever.leverTurned());
    EXPECT_TRUE(lever.transitioning());
    engine().StepSeconds(0.5f);
    Settle();
    EXPECT_EQ(turns.lines, (Lines{"Begin none", "End none"}));
    EXPECT_FALSE(lever.transitioning());
    lever.Activate();   // off again
    EXPECT_FALSE(lever.leverTurned());
}

TEST_F(LeverTest, TheFiendFliesForOneChargeSwitchesTheLeverOnArrivalAndHidesWithNoChargeLeft) {
    Lever_Manager& lever = AddLever({3, 0, 0});
    Step();
    player->SetCompanionChargesLeft(1);
    // The search sets the lever's mark, and it runs after the charge is given because a search
    // without charges leaves levers unmarked.
    player->RecalculateInRangeLevers();
    ASSERT_TRUE(lever.canSendDevilCompanionTo);

    ASSERT_TRUE(lever.turnLever());
    EXPECT_EQ(player->CompanionChargesLeft(), 0);
    EXPECT_FALSE(fiend->IsStationary());
    EXPECT_FALSE(lever.leverTurned()) << "the lever waits for the fiend";
    EXPECT_TRUE(input->IsReadyForInput()) << "the flight is no turn";

    // After 0.3 s the fiend has flown about 1.8 of its 3.2 units, so it is under way but has not
    // arrived.
    engine().StepSeconds(0.3f);
    EXPECT_FALSE(lever.leverTurned());
    EXPECT_GT(fiend->transform().position().x, 0.5f);
    engine().StepSeconds(0.5f);   // 3.2 units at 6 per second
    EXPECT_TRUE(lever.leverTurned());
    EXPECT_TRUE(fiend->IsStationary());
    // The way out takes about 0.53 s, and a return at the same speed would last until about 1.07
    // s. Only 0.8 s have passed, so the fiend is put back in its place on arrival rather than
    // flown there.
    EXPECT_EQ(fiend->transform().localPosition(), glm::vec3(0.0f));
    EXPECT_FALSE(fiend->gameObject().activeSelf()) << "no charge left";
    EXPECT_FALSE(lever.canSendDevilCompanionTo) << "the reach was searched again on arrival, with no charge";
}

TEST_F(LeverTest, AFiendWithChargesLeftComesBackAndStaysShown) {
    Lever_Manager& lever = AddLever({2, 0, 0});
    Step();
    // One charge pays for the flight and one remains, which keeps both the fiend shown and the
    // lever marked.
    player->SetCompanionChargesLeft(2);
    player->RecalculateInRangeLevers();
    ASSERT_TRUE(lever.turnLever());
    engine().StepSeconds(1.0f);
    EXPECT_TRUE(lever.leverTurned());
    EXPECT_TRUE(fiend->gameObject().activeSelf());
    EXPECT_TRUE(lever.canSendDevilCompanionTo) << "still in reach with a charge left";
}

TEST_F(LeverTest, AnUnmarkedLeverElsewhereDeclinesTheTap) {
    Lever_Manager& lever = AddLever({3, 0, 0});
    Step();
    // A charge alone is not enough: no search has marked this lever, and the hero does not stand
    // on its tile.
    player->SetCompanionChargesLeft(1);
    EXPECT_FALSE(lever.turnLever());
    EXPECT_EQ(player->CompanionChargesLeft(), 1);
    EXPECT_TRUE(fiend->IsStationary());
}

TEST_F(LeverTest, ALeverOutOfReachIsUnmarkedAfterTheHerosMove) {
    Lever_Manager& lever = AddLever({3, 0, 0});
    Step();
    player->SetCompanionChargesLeft(1);
    player->RecalculateInRangeLevers();
    ASSERT_TRUE(lever.canSendDevilCompanionTo);
    // Two steps west of the row's start is off the tiles; walk the row the other way instead.
    AddTile({-1, 0, 0});
    // The lever at x 3 is three cells from the hero before the step and four after it, which is
    // where it drops out of reach.
    ASSERT_TRUE(grid->WalkInDirection(InputDirections::West));
    input->OnFinishedMove();   // what the step animation says when it ends
    Settle();
    // The test does not call the search again, so the mark can only have gone through the end of
    // the move itself.
    EXPECT_FALSE(lever.canSendDevilCompanionTo);
    EXPECT_FALSE(lever.turnLever());
}

TEST_F(LeverTest, StartUpLookupsReportWhatIsMissing) {
    // This lever stands on a real tile and must add no report, which is why the counts below are
    // exactly one each.
    AddLever({1, 0, 0});
    engine::GameObject& above = engine().CreateObject("Lever in the air");
    above.transform().SetPosition({0, 0, 5});
    above.AddComponent<Lever_Manager>();
    engine::GameObject& notATile = engine().CreateObject("Rock");
    // The rock has the tiles' layer and a collider but no Tile component, so the lever finds
    // something below it that is not a tile. The lever in the air finds nothing, and the two cases
    // have separate messages.
    notATile.SetLayer(engine::Layers::Tiles);
    notATile.transform().SetPosition({0, 0, 8});
    notATile.AddComponent<engine::BoxCollider>();
    engine::GameObject& onRock = engine().CreateObject("Lever on a rock");
    onRock.transform().SetPosition({0, 0.5f, 8});
    Lever_Manager& rockLever = onRock.AddComponent<Lever_Manager>();
    Step();
    EXPECT_EQ(log.Count("Lever did not find anything under itself"), 1);
    EXPECT_EQ(log.Count("Lever did not find a tile under itself"), 1);
    EXPECT_EQ(log.Count("Did not find a player"), 0);
    // Without a tile it cannot be pulled by hand, and unmarked it declines.
    EXPECT_FALSE(rockLever.turnLever());

    // An inactive hero is not found by a lever that starts now. The earlier levers did their
    // lookup while he was active, so only the late one reports him.
    hero->SetActive(false);
    engine().CreateObject("Late lever").AddComponent<Lever_Manager>();
    Step();
    EXPECT_EQ(log.Count("Did not find a player"), 1);
}

}  // namespace
