// The bow from the templates: a marked target flashes and answers a tap, the hero's shot shows
// the bow with its nocked arrow, the shooting state sends exactly one arrow (at 80 %, or when
// cut short), and the arrow flies to where its target is now and kills it.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Find.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/bow/ArrowController.h"
#include "game/bow/BowAnimationController.h"
#include "game/bow/BowOfArtemisController.h"
#include "game/bow/BowTarget.h"
#include "game/enemies/MovingEnemy.h"
#include "game/grid/GridEntity.h"
#include "game/input/InputManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInventory.h"
#include "support/HeroWorld.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace {

constexpr glm::quat kNoTurn(1.0f, 0.0f, 0.0f, 0.0f);

class BowTest : public HeroWorld {
protected:
    void SetUp() override {
        AddRow({0, 0, 0}, {0, 0, 6});
        heroObject = engine::Instantiate("templates/hero.json", glm::vec3(0, 0.5f, 0), kNoTurn);
        ASSERT_NE(heroObject, nullptr);
        player = heroObject->GetComponent<PlayerController>();
        inventory = heroObject->GetComponent<PlayerInventory>();
        input = heroObject->GetComponent<InputManager>();
        bow = heroObject->GetComponentInChildren<BowOfArtemisController>(true);
        ASSERT_NE(bow, nullptr);
    }
    // A demon standing `tiles` north of the hero, facing away from him.
    MovingEnemy& AddDemon(int tiles) {
        engine::GameObject* copy = engine::Instantiate("templates/demon.json", glm::vec3(0, 0.5f, tiles), kNoTurn);
        EXPECT_NE(copy, nullptr);
        return *copy->GetComponent<MovingEnemy>();
    }
    static engine::Material& ModelMaterial(BowTarget& target) {
        return target.GetComponentInChildren<engine::MeshRenderer>()->material();
    }
    static std::vector<ArrowController*> Arrows() { return engine::FindObjectsOfType<ArrowController>(); }

    engine::GameObject* heroObject = nullptr;
    BowOfArtemisController* bow = nullptr;
};

TEST_F(BowTest, AMarkedTargetFlashesAndATapOnItShootsAndKills) {
    MovingEnemy& demon = AddDemon(3);
    auto& target = *demon.GetComponent<BowTarget>();
    engine::Ref<engine::GameObject> demonObject(&demon.gameObject());
    Step();
    EXPECT_FALSE(bow->gameObject().activeSelf());   // put away from the first frame
    EXPECT_FALSE(target.OnClick());                  // not marked: the tap goes on to the next hit

    inventory->CollectArrow();
    ASSERT_TRUE(target.CanShoot());
    EXPECT_EQ(log.Count("Target aquired"), 1);
    engine::Material& look = ModelMaterial(target);
    EXPECT_TRUE(look.IsKeywordEnabled(engine::Material::kEmissionKeyword));
    Step(40);
    EXPECT_TRUE(target.IsFlashing());

    ASSERT_TRUE(target.OnClick());
    EXPECT_EQ(inventory->GetNumberOfArrows(), 0);
    EXPECT_TRUE(bow->gameObject().activeSelf());
    ASSERT_NE(bow->DisplayArrow(), nullptr);
    EXPECT_TRUE(bow->DisplayArrow()->activeSelf());
    EXPECT_EQ(CountPlaying(AudioTag::BowShoot), 1);
    Step(30);
    EXPECT_TRUE(Arrows().empty());    // the draw: the arrow leaves at 80 % of the state
    Step(10);
    ASSERT_EQ(Arrows().size(), 1u);
    EXPECT_FALSE(bow->DisplayArrow()->activeSelf());
    EXPECT_TRUE(demon.IsAlive());

    int flight = 0;   // 3 tiles at 12 per second
    while (demon.IsAlive() && flight < 60) Step(), ++flight;
    EXPECT_LT(flight, 20);
    EXPECT_EQ(CountPlaying(AudioTag::ArrowHit), 1);
    EXPECT_TRUE(Arrows().empty());
    // The last enemy in reach is dead: nothing stays marked, and within half a second the
    // flash has stopped with the model in its own colours (the demon is gone a second later).
    EXPECT_TRUE(player->inRangeBowTargets().empty());
    EXPECT_FALSE(target.CanShoot());
    Step(31);
    EXPECT_FALSE(target.IsFlashing());
    EXPECT_FALSE(look.IsKeywordEnabled(engine::Material::kEmissionKeyword));
    EXPECT_EQ(look.color(), target.RegularColor());
    EXPECT_FALSE(bow->gameObject().activeSelf());   // put away when its state was left
    Step(40);
    EXPECT_FALSE(demonObject);
}

TEST_F(BowTest, MarkedAgainAtEveryTurnATargetKeepsOneFlashGoing) {
    MovingEnemy& demon = AddDemon(2);
    auto& target = *demon.GetComponent<BowTarget>();
    Step();
    inventory->CollectArrow();
    for (int turn = 0; turn < 5; ++turn) {
        player->RecalculateInRangeEnemies();   // unmarks, then marks again at once
        Step(20);
        EXPECT_TRUE(target.IsFlashing());
        EXPECT_TRUE(ModelMaterial(target).IsKeywordEnabled(engine::Material::kEmissionKeyword));
    }
    EXPECT_EQ(log.Count("Target aquired"), 1);
}

TEST_F(BowTest, AShotCutShortBeforeEightyPercentStillSendsItsArrow) {
    // The bow's own state machine, with its shooting state left at half time.
    auto* authored = engine::Resources::Load<engine::AnimatorController>("animators/bow");
    ASSERT_NE(authored, nullptr);
    engine::AnimatorController hurried;
    hurried.parameters = authored->parameters;
    hurried.layers = authored->layers;
    hurried.clips = authored->clips;
    hurried.layers[0].states[0].transitions[0].exitTime = 0.5f;
    bow->GetComponent<engine::Animator>()->SetController(&hurried);

    MovingEnemy& demon = AddDemon(2);
    Step();
    inventory->CollectArrow();
    ASSERT_TRUE(demon.GetComponent<BowTarget>()->OnClick());
    Step(25);
    EXPECT_EQ(Arrows().size(), 1u);
    EXPECT_FALSE(bow->gameObject().activeSelf());
    Step(40);
    EXPECT_FALSE(demon.IsAlive());
    EXPECT_TRUE(Arrows().empty());
}

// An arrow shot straight at a target, without the hero's shot around it.
class ArrowTest : public BowTest {
protected:
    ArrowController& Shoot(BowTarget* target) {
        engine::GameObject* copy = engine::Instantiate("templates/arrow.json", glm::vec3(0, 1, 0), kNoTurn);
        EXPECT_NE(copy, nullptr);
        auto& arrow = *copy->GetComponent<ArrowController>();
        arrow.Shoot(target, player);
        return arrow;
    }
};

TEST_F(ArrowTest, ATargetWalkingAwayIsFollowedToWhereItIsNow) {
    MovingEnemy& demon = AddDemon(2);
    Step();
    engine::Ref<ArrowController> arrow(&Shoot(demon.GetComponent<BowTarget>()));
    Step(6);
    ASSERT_TRUE(arrow);
    demon.transform().SetPosition({0, 0.5f, 5});   // it has moved on
    Step();
    EXPECT_EQ(arrow->AimPoint(), glm::vec3(0, 0.95f, 5));
    Step(30);
    EXPECT_FALSE(demon.IsAlive());
    EXPECT_FALSE(arrow);
}

TEST_F(ArrowTest, ATargetDestroyedInFlightLeavesTheArrowToDropWhereItWas) {
    MovingEnemy& demon = AddDemon(4);
    Step();
    engine::Ref<ArrowController> arrow(&Shoot(demon.GetComponent<BowTarget>()));
    Step(6);
    engine::Destroy(&demon.gameObject());
    Step();
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->AimPoint(), glm::vec3(0, 0.95f, 4));
    Step(30);
    EXPECT_FALSE(arrow);
    EXPECT_EQ(CountPlaying(AudioTag::ArrowHit), 0);
}

TEST_F(ArrowTest, ATemplateWithoutAnArrowControllerShootsNothing) {
    // The bow's template reference points at a tile instead of an arrow.
    AuthorFields(*bow, {{"m_ArrowTemplate", "tile"}}, &engine::FindObjectByName("tile 0 0 1")->transform());
    MovingEnemy& demon = AddDemon(2);
    Step();
    bow->SetTarget(demon.GetComponent<BowTarget>());
    bow->ShootArrow(player);
    EXPECT_EQ(log.Count("Arrow prefab does not have an arrow controller"), 1);
    Step(60);
    EXPECT_TRUE(demon.IsAlive());
}

}  // namespace
