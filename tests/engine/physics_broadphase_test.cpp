// The cell grid under the queries: listing, moving and removing colliders.
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

const glm::vec3 kX(1, 0, 0);

ColliderId HitBy(PhysicsWorld& w, glm::vec3 origin, glm::vec3 dir, float length) {
    auto hit = w.Raycast(origin, dir, length);
    return hit ? hit->collider : ColliderId{};
}

}  // namespace

TEST(PhysicsBroadphase, ATileOnWholeNumbersTakesOneCell) {
    PhysicsWorld world;
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z) world.Add({BoxShape{{x, 0, z}}});
    EXPECT_EQ(world.grid().cellCount(), 100u);
    // With a coarser grid several tiles share a cell.
    PhysicsWorld coarse(2.0f);
    for (int x = 0; x < 10; ++x) coarse.Add({BoxShape{{x, 0, 0}}});
    EXPECT_LE(coarse.grid().cellCount(), 10u);
}

TEST(PhysicsBroadphase, MovedColliderIsFoundOnlyWhereItIsNow) {
    PhysicsWorld world;
    ColliderId platform = world.Add({BoxShape{{1, 0, 0}}});
    // A small move inside the same cell, then a move across cells, then far away.
    for (glm::vec3 at : {glm::vec3(1.2f, 0, 0), glm::vec3(1.7f, 0.3f, 0), glm::vec3(40, 0, 7)}) {
        world.SetShape(platform, BoxShape{at});
        SCOPED_TRACE(at.x);
        EXPECT_EQ(HitBy(world, at - glm::vec3(2, 0, 0), kX, 3.0f), platform);
    }
    EXPECT_EQ(HitBy(world, {-1, 0, 0}, kX, 5.0f), ColliderId{});
    EXPECT_EQ(HitBy(world, {1.7f, 5, 0}, {0, -1, 0}, 10.0f), ColliderId{});
    // Growing it past the size listed per cell, and back.
    world.SetShape(platform, BoxShape{{40, 0, 7}, {20, 0.5f, 20}});
    EXPECT_EQ(HitBy(world, {25, 5, 0}, {0, -1, 0}, 10.0f), platform);
    world.SetShape(platform, BoxShape{{3, 0, 0}});
    EXPECT_EQ(HitBy(world, {25, 5, 0}, {0, -1, 0}, 10.0f), ColliderId{});
    EXPECT_EQ(HitBy(world, {0, 0, 0}, kX, 5.0f), platform);
}

TEST(PhysicsBroadphase, RemovedColliderIsGoneAndItsIdStaysDead) {
    PhysicsWorld world;
    ColliderId a = world.Add({BoxShape{{1, 0, 0}}});
    ColliderId big = world.Add({BoxShape{{0, -5, 0}, {50, 0.5f, 50}}});
    world.Remove(a);
    world.Remove(big);
    EXPECT_FALSE(world.IsValid(a));
    EXPECT_EQ(world.colliderCount(), 0u);
    EXPECT_EQ(HitBy(world, {0, 0, 0}, kX, 5.0f), ColliderId{});
    EXPECT_EQ(HitBy(world, {0, 0, 0}, {0, -1, 0}, 10.0f), ColliderId{});

    // The slot is reused under a new generation: the old id moves nothing.
    ColliderId b = world.Add({BoxShape{{2, 0, 0}}});
    EXPECT_EQ(b.index, big.index);
    EXPECT_NE(b, big);
    world.SetShape(big, BoxShape{{9, 9, 9}});
    world.Remove(big);
    EXPECT_TRUE(world.IsValid(b));
    EXPECT_EQ(HitBy(world, {0, 0, 0}, kX, 5.0f), b);
    EXPECT_THROW(world.Get(a), std::out_of_range);
}

TEST(PhysicsBroadphase, CollidersOfAnySizeOrPlaceCostBoundedWorkAndMemory) {
    const float inf = PhysicsWorld::kInfinity;
    const BoxShape shapes[] = {
        {{0, 0, 0}, glm::vec3(1.5e38f)},                           // finite, but its bounds overflow
        {{1e30f, 0, 0}},                                           // far beyond the cells
        {{-1e30f, 1e30f, 0}},
        {{inf, 0, 0}},                                             // bounds inf - inf: not a number
        {{0, 0, 0}, {inf, 0.5f, 0.5f}},
        {{std::nanf(""), 0, 0}},
        {{0, 0, 0}, glm::vec3(3e37f), glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3)))},
    };
    for (const BoxShape& shape : shapes) {
        SCOPED_TRACE(shape.center.x);
        PhysicsWorld world;
        ColliderId tile = world.Add({BoxShape{{2, 0, 0}}});
        ColliderId odd = world.Add({shape});
        world.Add({BoxShape{{0, 0, 0}, glm::vec3(2)}, 0, true});   // a trigger over both
        world.StepTriggers();
        world.SetShape(odd, BoxShape{{1e20f, 0, 0}});
        world.SetShape(odd, shape);
        world.StepTriggers();
        EXPECT_LT(world.MemoryBytes(), 1u << 20);
        // Endless rays in every direction end, and the ordinary tile is still found.
        for (glm::vec3 dir : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(1, 1, 1)}) {
            world.Raycast({0.5f, 3, 0.5f}, dir);
            world.SphereCast({0.5f, 3, 0.5f}, 0.5f, dir);
            world.RaycastAll({0.5f, 3, 0.5f}, dir);
        }
        world.OverlapSphere({0, 0, 0}, 1e30f);
        world.OverlapSphere({0, 0, 0}, inf);
        EXPECT_TRUE(world.IsValid(tile));
        world.Remove(odd);
        EXPECT_EQ(HitBy(world, {0, 0, 0}, kX, 5.0f), tile);
    }
}

// Every change a query over a layer could see raises that layer's count, and only that
// layer's (a layer change raises both); what changes nothing leaves it.
TEST(PhysicsBroadphase, LayerChangesRiseWithWhatAQueryOverTheLayerCouldSee) {
    constexpr int kTiles = 1 << 3, kOther = 1 << 5;
    PhysicsWorld world;
    ColliderId tile = world.Add({BoxShape{{0, 0, 0}}, 3});
    ColliderId other = world.Add({BoxShape{{4, 0, 0}}, 5});
    struct Step {
        const char* what;
        std::function<void()> act;
        bool tiles, others;
    };
    const Step steps[] = {
        {"a tile moved", [&] { world.SetShape(tile, BoxShape{{0.2f, 0, 0}}); }, true, false},
        {"a tile switched off", [&] { world.SetEnabled(tile, false); }, true, false},
        {"switched off again", [&] { world.SetEnabled(tile, false); }, false, false},
        {"switched on", [&] { world.SetEnabled(tile, true); }, true, false},
        {"made a trigger", [&] { world.SetTrigger(tile, true); }, true, false},
        {"another layer's collider moved", [&] { world.SetShape(other, BoxShape{{5, 0, 0}}); }, false, true},
        {"moved to the tiles' layer", [&] { world.SetLayer(other, 3); }, true, true},
        {"a tile added", [&] { world.Add({BoxShape{{1, 0, 0}}, 3}); }, true, false},
        {"a tile removed", [&] { world.Remove(tile); }, true, false},
        {"a query", [&] { world.Raycast({-2, 0, 0}, kX, 10.0f, kTiles); }, false, false},
    };
    for (const Step& s : steps) {
        const std::uint64_t tiles = world.LayerChanges(kTiles), others = world.LayerChanges(kOther);
        s.act();
        EXPECT_EQ(world.LayerChanges(kTiles) != tiles, s.tiles) << s.what;
        EXPECT_EQ(world.LayerChanges(kOther) != others, s.others) << s.what;
    }
}
