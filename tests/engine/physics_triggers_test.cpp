// Trigger bookkeeping of the physics world: which pairings begin and end at each step, and
// what a listener that changes the world in the middle of the reports sees.
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Records what the world reports as lines like "enter zone hero", so a test can compare a whole
// step, order included, with a list.
class PhysicsTriggers : public ::testing::Test {
protected:
    PhysicsTriggers() {
        world.SetTriggerListener([this](const PhysicsWorld::TriggerEvent& e) {
            log.push_back(std::string(e.kind == PhysicsWorld::TriggerEvent::Kind::Enter ? "enter " : "exit ") +
                          Name(e.triggerUser) + " " + Name(e.bodyUser));
            // The line is logged before the test's own reaction runs, so reports caused by the
            // reaction come after the one that caused it.
            if (react) react(e);
        });
    }

    // Users are the names' addresses, so the log can say who met whom.
    ColliderId Add(const std::string& name, Shape shape, bool isTrigger, bool enabled = true) {
        // The collider keeps the address of this string as its user pointer, so the string must
        // stay where it is while later ones are added.
        names.push_back(name);
        return world.Add({shape, Layers::Default, isTrigger, enabled, &names.back()});
    }
    static std::string Name(void* user) { return user ? *static_cast<std::string*>(user) : "?"; }
    // Clears the log first, so the result holds just this step's reports. Reports made outside a
    // step, as by Remove, must be read from the log before the next call.
    std::vector<std::string> Step() {
        log.clear();
        world.StepTriggers();
        return log;
    }
    using Lines = std::vector<std::string>;

    // A list, because push_back on it leaves existing elements in place; a vector could move them
    // and leave the user pointers dangling. Declared before the world, it is also destroyed after
    // it.
    std::list<std::string> names;
    std::vector<std::string> log;
    // Empty unless a test sets it; the listener checks before calling.
    std::function<void(const PhysicsWorld::TriggerEvent&)> react;
    PhysicsWorld world;
};

SphereShape Ball(float x) { return {{x, 0, 0}, 0.25f}; }

}  // namespace

TEST_F(PhysicsTriggers, BodyWalkingThroughEntersOnceAndExitsOnce) {
    Add("zone", BoxShape{{0, 0, 0}}, true);
    ColliderId hero = Add("hero", Ball(-2), false);
    EXPECT_EQ(Step(), Lines{});
    world.SetShape(hero, Ball(-0.7f));   // touching the face counts
    EXPECT_EQ(Step(), Lines{"enter zone hero"});
    // Moving around inside a trigger is no event; the pairing already exists.
    world.SetShape(hero, Ball(0.3f));
    EXPECT_EQ(Step(), Lines{});
    world.SetShape(hero, Ball(2));
    EXPECT_EQ(Step(), Lines{"exit zone hero"});
    EXPECT_EQ(Step(), Lines{});
}

TEST_F(PhysicsTriggers, NothingIsReportedBeforeTheStep) {
    Add("zone", BoxShape{{0, 0, 0}}, true);
    Add("hero", Ball(0), false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Step(), Lines{"enter zone hero"});
}

TEST_F(PhysicsTriggers, TriggerSwitchedOnAroundABodyReportsItEntering) {
    // Added disabled, so the first step finds no pairing although both bodies stand inside its
    // range of -2 to 2.
    ColliderId zone = Add("zone", BoxShape{{0, 0, 0}, glm::vec3(2)}, true, false);
    Add("hero", Ball(0), false);
    Add("demon", Ball(1), false);
    EXPECT_EQ(Step(), Lines{});
    world.SetEnabled(zone, true);
    EXPECT_EQ(Step(), (Lines{"enter zone hero", "enter zone demon"}));
    world.SetEnabled(zone, false);
    EXPECT_EQ(Step(), (Lines{"exit zone hero", "exit zone demon"}));
}

TEST_F(PhysicsTriggers, DisabledBodyLeavesAtTheNextStepAndComesBackWhenEnabled) {
    Add("zone", BoxShape{{0, 0, 0}}, true);
    ColliderId hero = Add("hero", Ball(0), false);
    // Sets up the pairing; its "enter" is not under test here.
    Step();
    // Disabling by itself reports nothing. The exit waits for the next step, unlike Remove, which
    // reports at once.
    world.SetEnabled(hero, false);
    EXPECT_EQ(Step(), Lines{"exit zone hero"});
    world.SetEnabled(hero, true);
    EXPECT_EQ(Step(), Lines{"enter zone hero"});
}

TEST_F(PhysicsTriggers, RemovedBodyOrTriggerLeavesAtOnce) {
    ColliderId zone = Add("zone", BoxShape{{0, 0, 0}, glm::vec3(2)}, true);
    Add("other zone", BoxShape{{1, 0, 0}}, true);
    ColliderId hero = Add("hero", Ball(1), false);
    Add("demon", Ball(-1), false);
    // The hero stands in both zones, the demon at x = -1 just in the big one. Reports come grouped
    // by trigger.
    EXPECT_EQ(Step(), (Lines{"enter zone hero", "enter zone demon", "enter other zone hero"}));

    // Reported from inside Remove, while the removed side's user is still there to be told.
    log.clear();
    world.Remove(hero);
    EXPECT_EQ(log, (Lines{"exit zone hero", "exit other zone hero"}));
    // The exits were delivered by Remove, so the step must not repeat them.
    EXPECT_EQ(Step(), Lines{});

    log.clear();
    world.Remove(zone);
    EXPECT_EQ(log, Lines{"exit zone demon"});
    // The hero's two pairings went with the hero and the demon's with the zone, so none may be
    // left behind.
    EXPECT_EQ(world.pairCount(), 0u);
    EXPECT_EQ(Step(), Lines{});
}

TEST_F(PhysicsTriggers, OnlyBodiesOccupyTriggers) {
    ColliderId zone = Add("zone", BoxShape{{0, 0, 0}}, true);
    Add("overlapping zone", BoxShape{{0.5f, 0, 0}}, true);
    ColliderId hero = Add("hero", Ball(0), false);
    EXPECT_EQ(Step(), (Lines{"enter zone hero", "enter overlapping zone hero"}));
    // A body turned trigger leaves; a trigger turned body is entered.
    world.SetTrigger(hero, true);
    world.SetTrigger(zone, false);
    // After the swap the bodies are just "zone", the triggers "overlapping zone" and "hero". Those
    // two triggers overlap but do not pair. The old pairings end before the new ones begin.
    EXPECT_EQ(Step(), (Lines{"exit zone hero", "exit overlapping zone hero", "enter overlapping zone zone",
                             "enter hero zone"}));
}

TEST_F(PhysicsTriggers, BodyCrossingFromOneTriggerToAnotherExitsBeforeEntering) {
    Add("a", BoxShape{{0, 0, 0}}, true);
    Add("b", BoxShape{{3, 0, 0}}, true);
    ColliderId hero = Add("hero", Ball(0), false);
    Step();
    // Jumps from one trigger to the other between two steps, so a single step has both to report.
    world.SetShape(hero, Ball(3));
    EXPECT_EQ(Step(), (Lines{"exit a hero", "enter b hero"}));
}

TEST_F(PhysicsTriggers, ListenerRemovingABodyDropsItsLaterReports) {
    Add("pit", BoxShape{{0, 0, 0}}, true);
    Add("zone", BoxShape{{0, 0, 0}, glm::vec3(3)}, true);
    ColliderId hero = Add("hero", Ball(0), false);
    Add("demon", Ball(0.2f), false);
    react = [&](const PhysicsWorld::TriggerEvent& e) {
        // The listener runs again for the demon after the hero is gone, so the id is checked
        // before Get uses it.
        if (world.IsValid(hero) && e.bodyUser == world.Get(hero).user) world.Remove(hero);
    };
    // The pit takes the hero at its first report: the hero leaves the pit at once and never
    // enters the zone; the demon's reports go on.
    EXPECT_EQ(Step(), (Lines{"enter pit hero", "exit pit hero", "enter pit demon", "enter zone demon"}));
    // The demon is still inside both triggers, and the hero's removal leaves nothing over to
    // report.
    EXPECT_EQ(Step(), Lines{});
}

TEST_F(PhysicsTriggers, ListenerSteppingAgainChangesNothing) {
    Add("zone", BoxShape{{0, 0, 0}}, true);
    Add("hero", Ball(0), false);
    // If the nested step reported the pairing again, this listener would be called from within
    // itself and step once more.
    react = [&](const PhysicsWorld::TriggerEvent&) { world.StepTriggers(); };
    EXPECT_EQ(Step(), Lines{"enter zone hero"});
    EXPECT_EQ(world.pairCount(), 1u);
}

TEST_F(PhysicsTriggers, LargeTriggersAndBodiesPairUp) {
    // The sea spans y from -3 to -1 and the raft from -1.5 to -0.5, so they overlap by 0.5. The
    // stone is within the sea's 40 units sideways, but its lowest point is y = -0.25, so it must
    // not pair.
    Add("sea", BoxShape{{0, -2, 0}, {40, 1, 40}}, true);
    Add("raft", BoxShape{{10, -1, 10}, {6, 0.5f, 6}}, false);
    Add("stone", Ball(30), false);
    EXPECT_EQ(Step(), Lines{"enter sea raft"});
}
