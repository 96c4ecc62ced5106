// References as table ids: a freed object reads as gone, its slot's next occupant is never
// reached through an old reference, and ids stay apart across threads.
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

using namespace engine;

namespace {

struct Interface {
    virtual ~Interface() = default;
    virtual int Value() const = 0;
};

struct Target : Object, Interface {
    int value = 7;
    int Value() const override { return value; }
};

struct NotAnObject : Interface {
    int Value() const override { return 0; }
};

}  // namespace

TEST(RefTest, IsSmallAndCopiesWithoutCounting) {
    static_assert(std::is_trivially_copyable_v<Ref<Target>>);
    static_assert(std::is_trivially_copyable_v<ObjectId>);
    EXPECT_EQ(sizeof(Ref<Target>), 2 * sizeof(void*));
}

TEST(RefTest, AReusedSlotNeverAliasesAnOldReference) {
    auto first = std::make_unique<Target>();
    const ObjectId oldId = first->Id();
    Ref<Target> old(first.get());
    Ref<Interface> oldInterface(first.get());
    first.reset();
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_EQ(oldInterface.get(), nullptr);
    EXPECT_TRUE(old.IsSet());

    // The table hands the freed slot out again first.
    auto second = std::make_unique<Target>();
    EXPECT_EQ(second->Id().index, oldId.index);
    EXPECT_NE(second->Id().generation, oldId.generation);
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldInterface);
    EXPECT_EQ(oldId.Get(), nullptr);
    EXPECT_EQ(second->Id().Get(), second.get());
    Ref<Target> fresh(second.get());
    EXPECT_FALSE(fresh == old);
}

TEST(RefTest, EqualityAndEmptiness) {
    Target a, b;
    Ref<Target> ra(&a), ra2(&a), rb(&b), none, null(nullptr);
    EXPECT_TRUE(ra == ra2);
    EXPECT_FALSE(ra == rb);
    EXPECT_TRUE(none == null);
    EXPECT_FALSE(none.IsSet());
    EXPECT_TRUE(ra == &a);
    // Converted to a base or an interface, it names the same object.
    Ref<Object> asObject(ra);
    Ref<Interface> asInterface(&a);
    EXPECT_EQ(asObject.get(), static_cast<Object*>(&a));
    EXPECT_EQ(asInterface->Value(), 7);
    // What is not an engine object cannot be followed, so the reference stays empty.
    NotAnObject plain;
    Ref<Interface> toPlain(&plain);
    EXPECT_FALSE(toPlain);
    EXPECT_FALSE(toPlain.IsSet());
}

TEST(RefTest, ObjectsMadeAndFreedOnManyThreadsGetDistinctLiveIds) {
    constexpr int kThreads = 4, kRounds = 200, kBatch = 50;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &failures] {
            std::vector<Ref<Target>> stale;   // the last round's objects, freed since
            for (int round = 0; round < kRounds; ++round) {
                std::vector<std::unique_ptr<Target>> batch;
                for (int i = 0; i < kBatch; ++i) batch.push_back(std::make_unique<Target>());
                for (auto& r : stale)
                    if (r) ++failures[t];
                stale.clear();
                for (auto& o : batch) {
                    if (o->Id().Get() != o.get()) ++failures[t];
                    stale.emplace_back(o.get());
                }
            }
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}
