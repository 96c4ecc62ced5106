// Ray, sphere-cast and overlap queries of the physics world: the contained-origin rule the
// grid relies on, masks, triggers, and agreement with a scan of every collider.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace engine;

namespace {

const glm::vec3 kQueryX(1, 0, 0), kQueryY(0, 1, 0), kQueryZ(0, 0, 1);
const int kTileLayer = 1 << Layers::Tiles;

// Each test gets a fresh world, so ids and query settings do not carry over from one test to the
// next.
class PhysicsQueries : public ::testing::Test {
protected:
    // The box's half size is left at its default of 0.5, so a tile fills one unit around its
    // centre and neighbours on whole numbers share a face.
    ColliderId Tile(glm::vec3 at, int layer = Layers::Tiles) { return world.Add({BoxShape{at}, layer}); }
    PhysicsWorld world;
};

}  // namespace

TEST_F(PhysicsQueries, RayFromATileCentreFindsTheNeighbourNotItself) {
    ColliderId here = Tile({0, 0, 0});
    ColliderId east = Tile({1, 0, 0});
    Tile({2, 0, 0});
    Tile({0, 1, 0});   // above: not on the ray

    // The origin lies inside the first tile, so that tile is passed over and the ray reports the
    // next one.
    auto hit = world.Raycast({0, 0, 0}, kQueryX, 1.0f, kTileLayer);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, east);
    // The neighbour's near face is at x 0.5, the same plane as the start tile's far face. The
    // normal there points back against the ray.
    EXPECT_EQ(hit->distance, 0.5f);
    EXPECT_EQ(hit->point, glm::vec3(0.5f, 0, 0));
    EXPECT_EQ(hit->normal, -kQueryX);

    // Exactly as long as the gap: still the neighbour; shorter: nothing.
    EXPECT_TRUE(world.Raycast({0, 0, 0}, kQueryX, 0.5f, kTileLayer));
    EXPECT_FALSE(world.Raycast({0, 0, 0}, kQueryX, 0.49f, kTileLayer));
    // Westwards there is only the tile the ray starts in.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, -kQueryX, 1.0f, kTileLayer));
    // Every hit of a length-3 ray: the two tiles east, never the start tile.
    auto all = world.RaycastAll({0, 0, 0}, kQueryX, 3.0f, kTileLayer);
    // The near faces are at 0.5 and 1.5, both within length 3.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, east);
    EXPECT_EQ(all[1].distance, 1.5f);
    for (auto& h : all) EXPECT_NE(h.collider, here);
}

TEST_F(PhysicsQueries, RayFromAboveATileLandsOnItsTop) {
    // Start-up and dismount rays start half a tile above a tile's top face.
    ColliderId floor = Tile({3, 0, -2});
    auto hit = world.Raycast({3, 1, -2}, -kQueryY, PhysicsWorld::kInfinity, kTileLayer);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, floor);
    EXPECT_EQ(hit->distance, 0.5f);
    EXPECT_EQ(hit->normal, kQueryY);
    // One column over there is no tile, so even an endless ray has to come back with nothing.
    EXPECT_FALSE(world.Raycast({4, 1, -2}, -kQueryY, PhysicsWorld::kInfinity, kTileLayer));   // a hole
}

TEST_F(PhysicsQueries, MasksTriggersAndDisabledColliders) {
    ColliderId enemy = world.Add({SphereShape{{2, 0, 0}, 0.3f}, Layers::Enemies});
    ColliderId tile = Tile({4, 0, 0});
    ColliderId ignored = Tile({1, 0, 0}, Layers::IgnoreRaycast);

    // Gives the nearest collider the mask lets through, or a default id for none. Along the ray
    // stand the ignored tile at x 1, the enemy at 2 and the tile at 4, so the answer shows which
    // layers were skipped.
    auto first = [&](int mask) {
        auto hit = world.Raycast({0, 0, 0}, kQueryX, 10.0f, mask);
        return hit ? hit->collider : ColliderId{};
    };
    EXPECT_EQ(first(kTileLayer), tile);
    EXPECT_EQ(first(LayerMask::GetMask("Enemies", "Tiles")), enemy);
    EXPECT_EQ(first(Layers::DefaultRaycastLayers), enemy);   // skips "Ignore Raycast"
    EXPECT_EQ(first(Layers::AllLayers), ignored);
    EXPECT_EQ(first(0), ColliderId{});

    // Triggers are hit by default, passed through on request.
    world.SetTrigger(enemy, true);
    EXPECT_EQ(first(Layers::DefaultRaycastLayers), enemy);
    // The setting covers overlaps as well as rays, as the check two lines down shows.
    world.queriesHitTriggers = false;
    EXPECT_EQ(first(Layers::DefaultRaycastLayers), tile);
    EXPECT_TRUE(world.OverlapSphere({2, 0, 0}, 0.1f).empty());
    world.queriesHitTriggers = true;

    world.SetEnabled(tile, false);
    EXPECT_EQ(first(kTileLayer), ColliderId{});
    world.SetEnabled(tile, true);
    world.SetLayer(tile, Layers::Player);
    EXPECT_EQ(first(kTileLayer), ColliderId{});
    EXPECT_EQ(first(LayerMask::GetMask("Player")), tile);
    // Counts all three colliders before the layer goes out of range, so the drop to two below can
    // only be the tile.
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, kQueryX, 10.0f, Layers::AllLayers).size(), 3u);
    // Shifting a 32-bit mask by 40 is undefined in C++, so such a layer cannot simply be shifted
    // for. The collider has to stay out even of AllLayers.
    world.SetLayer(tile, 40);   // outside 0..31: in no mask
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, kQueryX, 10.0f, Layers::AllLayers).size(), 2u);
}

TEST_F(PhysicsQueries, DirectionIsNormalisedAndDegenerateQueriesFindNothing) {
    Tile({3, 0, 0});
    auto hit = world.Raycast({0, 0, 0}, {7, 0, 0}, 10.0f, kTileLayer);
    ASSERT_TRUE(hit);
    // Distances are in world units whatever the length of the direction. Without normalising, a
    // direction of length 7 would give 2.5 / 7.
    EXPECT_EQ(hit->distance, 2.5f);
    // A zero direction cannot be normalised, and a negative length or radius describes no query.
    // Each gives an empty result, not an error.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, 10.0f));
    EXPECT_FALSE(world.Raycast({0, 0, 0}, kQueryX, -1.0f));
    EXPECT_FALSE(world.SphereCast({0, 0, 0}, -0.1f, kQueryX, 10.0f));
    EXPECT_TRUE(world.OverlapSphere({3, 0, 0}, -1.0f).empty());
}

TEST_F(PhysicsQueries, EndlessRaysEndInEmptyAndSparseWorlds) {
    // With nothing to hit and no length limit, the walk through the cells needs an end of its own.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, kQueryX));
    EXPECT_TRUE(world.RaycastAll({0, 0, 0}, {1, 2, 3}).empty());
    ColliderId far = Tile({400, 0, 0});
    auto hit = world.Raycast({0, 0, 0}, kQueryX);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, far);
    EXPECT_TRUE(world.RaycastAll({0, 0, 0}, -kQueryX).empty());
    // The ray climbs 0.01 per unit, so at the tile's near face, x 399.5, it is almost 4 high, well
    // over the top at 0.5.
    EXPECT_TRUE(world.RaycastAll({0, 0, 0}, {1, 0.01f, 0}).empty());   // passes above it
}

TEST_F(PhysicsQueries, RaycastAllReportsEachColliderOnceNearestFirst) {
    // A collider spanning many cells is still one hit.
    ColliderId wall = world.Add({BoxShape{{5, 0, 0}, {0.5f, 3, 3}}});
    ColliderId post = world.Add({CapsuleShape{{2, -4, 0}, {2, 4, 0}, 0.25f}});
    ColliderId floor = world.Add({BoxShape{{0, -1, 0}, {50, 0.5f, 50}}});   // large: outside the cells
    // The ray meets the post near x 1.75, the wall at 4.5 and the floor's top at x 5, where it has
    // dropped 0.5. The floor is kept apart from the cells, yet it must be sorted in with the hits
    // found there.
    auto hits = world.RaycastAll({0, 0, 0}, {1, -0.1f, 0}, 100.0f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, post);
    EXPECT_EQ(hits[1].collider, wall);
    EXPECT_EQ(hits[2].collider, floor);
    EXPECT_NEAR(hits[2].point.y, -0.5f, 1e-5f);
}

TEST_F(PhysicsQueries, SphereCastReportsTravelAndContactPoint) {
    ColliderId target = Tile({0, 0, 5});
    auto hit = world.SphereCast({0, 0.2f, 0}, 0.1f, kQueryZ, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, target);
    // The tile's near face is at z 4.5 and the centre stops one radius short of it, at 4.4. The
    // contact point lies on the face itself, not at the centre.
    EXPECT_NEAR(hit->distance, 4.4f, 1e-5f);
    EXPECT_NEAR(glm::length(hit->point - glm::vec3(0, 0.2f, 4.5f)), 0.0f, 1e-5f);
    EXPECT_FALSE(world.SphereCast({0, 0.2f, 0}, 0.1f, kQueryZ, 4.39f));
    // The sphere's width reaches a tile the centre line misses.
    EXPECT_TRUE(world.SphereCast({0.55f, 0, 0}, 0.1f, kQueryZ, 10.0f));
    // The tile's side is at x 0.5. From 0.55 the gap of 0.05 is within the radius of 0.1; from
    // 0.61 the gap of 0.11 is not.
    EXPECT_FALSE(world.SphereCast({0.61f, 0, 0}, 0.1f, kQueryZ, 10.0f));
}

TEST_F(PhysicsQueries, SphereCastPassesWhatItStartsInsideAndFindsWhatIsBeyond) {
    Tile({0, 0, 0});   // the caster's own cell
    // Its centre is 0.3 away and the radii add up to 0.375, so the cast starts overlapping it and
    // must pass it.
    ColliderId body = world.Add({SphereShape{{0, 0, 0.3f}, 0.25f}, Layers::Player});
    ColliderId next = Tile({0, 0, 2});
    auto hit = world.SphereCast({0, 0, 0}, 0.125f, kQueryZ, 5.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, next);
    // Touching at the start counts, at distance 0.
    world.SetShape(body, SphereShape{{0, 0, 0.375f}, 0.25f});
    // The centres are now 0.375 apart, exactly the sum of the radii. All three numbers are exact
    // in binary, so rounding cannot turn touching into overlapping.
    auto touching = world.SphereCast({0, 0, 0}, 0.125f, kQueryZ, 5.0f, LayerMask::GetMask("Player"));
    ASSERT_TRUE(touching);
    EXPECT_EQ(touching->collider, body);
    EXPECT_NEAR(touching->distance, 0.0f, 1e-6f);
}

TEST_F(PhysicsQueries, OverlapSphereCountsTouchingAndDefaultsToEveryLayer) {
    ColliderId a = Tile({1, 0, 0}, Layers::IgnoreRaycast);
    ColliderId b = world.Add({SphereShape{{0, 0, 2}, 0.5f}, Layers::Player});
    Tile({3, 0, 0});
    // The nearest face of a is 0.5 away. The surface of b is exactly 1.5 away and counts as
    // touching, while the third tile starts at 2.5.
    auto found = world.OverlapSphere({0, 0, 0}, 1.5f);
    // Sorted by index so that the check does not depend on the order in which the query lists its
    // results.
    std::sort(found.begin(), found.end(), [](auto x, auto y) { return x.index < y.index; });
    EXPECT_EQ(found, (std::vector<ColliderId>{a, b}));
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 0.5f).size(), 1u);    // touches a's face
    EXPECT_TRUE(world.OverlapSphere({0, 0, 0}, 0.49f).empty());
    // The two colliders in reach are on other layers, and the one on the tile layer is out of
    // reach.
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.5f, kTileLayer).size(), 0u);
}

TEST(PhysicsLayers, NamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Tiles"), 6);
    EXPECT_EQ(LayerMask::GetMask("Tiles"), 64);
    EXPECT_EQ(LayerMask::GetMask("Interactables", "Enemies"), (1 << 10) | (1 << 9));
    EXPECT_EQ(LayerMask::GetMask("Player"), 1 << 8);
    // An unknown name adds no bit. It must not reach the shift, because its layer number is -1.
    EXPECT_EQ(LayerMask::GetMask("Tiles", "No Such Layer"), 64);
    EXPECT_EQ(LayerMask::NameToLayer("No Such Layer"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("tiles"), -1);
    // Each named layer must lead back to its own number, so no two layers can share a name.
    // Unnamed layers are skipped.
    for (int layer = 0; layer < 32; ++layer) {
        std::string name = LayerMask::LayerToName(layer);
        if (!name.empty()) {
            EXPECT_EQ(LayerMask::NameToLayer(name), layer) << name;
        }
    }
    EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
}

// Random scenes of every kind of shape, compared query by query with a scan of every collider
// through the same shape tests. Several cell sizes, so shapes straddle cells in every way.
class PhysicsQueriesAgainstScan : public ::testing::TestWithParam<float> {
protected:
    // The test's own record of a collider. Scan reads only this copy, so a change made to the
    // world has to be made here too.
    struct Entry {
        ColliderId id;
        ColliderDesc desc;
    };

    // Fills the world and the entries with the same colliders, turning through four kinds of
    // shape.
    void Build(std::mt19937& rng, int count) {
        std::uniform_real_distribution<float> pos(-8.0f, 8.0f), size(0.05f, 1.5f), angle(0.0f, 360.0f), unit(0, 1);
        for (int i = 0; i < count; ++i) {
            glm::vec3 c(pos(rng), pos(rng), pos(rng));
            Shape shape;
            switch (i % 4) {
                case 0: shape = BoxShape{c, {size(rng), size(rng), size(rng)}, EulerToQuat({angle(rng), angle(rng), angle(rng)})}; break;
                case 1: shape = SphereShape{c, size(rng)}; break;
                case 2: shape = CapsuleShape{c, c + glm::vec3(pos(rng), pos(rng), pos(rng)) * 0.3f, size(rng) * 0.5f}; break;
                // Rounded centres put these boxes on whole numbers, where faces meet exactly and
                // equal distances are likely.
                default: shape = BoxShape{glm::round(c), glm::vec3(0.5f)}; break;   // grid tiles
            }
            if (i % 37 == 0) shape = BoxShape{c, {6, 0.5f, 6}};   // large enough to skip the cells
            // The layers drawn are 0, 3, 6 and 9. About a fifth are triggers, which Scan does not
            // treat apart: the results agree because the world's queries hit triggers by default.
            ColliderDesc desc{shape, static_cast<int>(rng() % 4) * 3, unit(rng) < 0.2f, unit(rng) < 0.9f};
            entries.push_back({world.Add(desc), desc});
        }
    }

    // The reference answer: tests every enabled collider in the mask without using the grid. A
    // radius of 0 makes it a ray, a larger one a sphere cast.
    std::vector<PhysicsWorld::Hit> Scan(glm::vec3 o, glm::vec3 d, float maxDistance, float radius, int mask) const {
        std::vector<PhysicsWorld::Hit> hits;
        // Must match the world's own normalising, since the distances are later compared for exact
        // equality.
        d /= glm::length(d);   // as the world normalises
        for (auto& e : entries) {
            if (!e.desc.enabled || !(mask >> e.desc.layer & 1)) continue;
            if (auto c = Cast(e.desc.shape, o, d, maxDistance, radius))
                hits.push_back({e.id, nullptr, {}, c->normal, c->distance});
        }
        // Equal distances are ordered by collider index. The world has to break ties the same way,
        // or the comparison by position would fail.
        std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) {
            return a.distance != b.distance ? a.distance < b.distance : a.collider.index < b.collider.index;
        });
        return hits;
    }

    PhysicsWorld world{GetParam()};
    std::vector<Entry> entries;
};

TEST_P(PhysicsQueriesAgainstScan, EveryQueryAgreesWithAFullScan) {
    // The fixed seed lets a run of the same build draw the same scene again, so a failing query
    // number can be traced.
    std::mt19937 rng(20240611);
    Build(rng, 400);
    // Move a third of them, so the cells are checked after updates too.
    std::uniform_real_distribution<float> shift(-3.0f, 3.0f), pos(-10.0f, 10.0f), unit(0, 1);
    // Changes the entry first and then hands the same shape to the world, so scan and grid keep
    // describing one scene.
    for (std::size_t i = 0; i < entries.size(); i += 3) {
        std::visit([&](auto& s) {
            glm::vec3 offset(shift(rng), shift(rng), shift(rng));
            // Boxes and spheres have a centre. A capsule has two ends instead, and both take the
            // same offset so that it moves without changing shape.
            if constexpr (requires { s.center; }) s.center += offset;
            else { s.a += offset; s.b += offset; }
        }, entries[i].desc.shape);
        world.SetShape(entries[i].id, entries[i].desc.shape);
    }
    int compared = 0;
    for (int q = 0; q < 300; ++q) {
        glm::vec3 o(pos(rng), pos(rng), pos(rng));
        glm::vec3 d(shift(rng), shift(rng), shift(rng));
        if (q % 5 == 0) {   // axis-aligned, as the grid casts
            d = glm::vec3(0.0f);
            // The axis follows q % 3 and the sign follows whether q is odd: query 0 looks along
            // -x, query 5 along +z.
            d[q % 3] = q % 2 ? 1.0f : -1.0f;
        }
        // Every fourth query is endless; the others are 2 to 22 long.
        float length = q % 4 == 0 ? PhysicsWorld::kInfinity : 2.0f + 20.0f * unit(rng);
        int mask = q % 3 == 0 ? Layers::AllLayers : static_cast<int>(rng());
        SCOPED_TRACE(testing::Message() << "query " << q);

        auto expected = Scan(o, d, length, 0.0f, mask);
        auto all = world.RaycastAll(o, d, length, mask);
        // Stops the test on a mismatch, because the loop below indexes both lists together.
        ASSERT_EQ(all.size(), expected.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].collider, expected[i].collider);
            // Exact equality is intended. The grid may only choose which colliders are tested and
            // must not change the computed distance.
            EXPECT_EQ(all[i].distance, expected[i].distance);
        }
        auto nearest = world.Raycast(o, d, length, mask);
        ASSERT_EQ(nearest.has_value(), !expected.empty());
        if (nearest) {
            EXPECT_EQ(nearest->collider, expected[0].collider);
        }

        // The cast radius runs from 0.05 to 0.65, and the overlap below uses four times that, up
        // to 2.6.
        float radius = 0.05f + 0.6f * unit(rng);
        auto swept = Scan(o, d, length, radius, mask);
        auto cast = world.SphereCast(o, radius, d, length, mask);
        ASSERT_EQ(cast.has_value(), !swept.empty());
        if (cast) {
            EXPECT_EQ(cast->collider, swept[0].collider);
            EXPECT_EQ(cast->distance, swept[0].distance);
        }

        std::vector<std::uint32_t> inside, overlapping;
        // Entries are visited in the order they were added, which is also index order here, so
        // only the world's list needs sorting before the two are compared.
        for (auto& e : entries)
            if (e.desc.enabled && (mask >> e.desc.layer & 1) && SignedDistance(e.desc.shape, o) <= radius * 4)
                inside.push_back(e.id.index);
        for (auto id : world.OverlapSphere(o, radius * 4, mask)) overlapping.push_back(id.index);
        std::sort(overlapping.begin(), overlapping.end());
        EXPECT_EQ(overlapping, inside);
        // Counts what the scan found, so the final check can tell real agreement from two empty
        // answers.
        compared += static_cast<int>(expected.size() + inside.size());
    }
    EXPECT_GT(compared, 300);   // the scenes are dense enough to test something
}

// Test names may hold only letters, digits and underscores, so the sizes are spelled out. They
// must also be unique: a new size needs its own branch, or it would share the last name.
INSTANTIATE_TEST_SUITE_P(CellSizes, PhysicsQueriesAgainstScan, ::testing::Values(0.5f, 1.0f, 2.5f), [](const auto& info) {
    return info.param == 0.5f ? "HalfATile" : info.param == 1.0f ? "OneTile" : "TwoAndAHalfTiles";
});
