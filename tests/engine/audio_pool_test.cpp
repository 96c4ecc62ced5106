/*
 * Checks a pool that makes an object when no free one is left and keeps released ones up to a
 * maximum. Objects come from the create callback, go out through Get, return to the free list
 * through Release, and end in the destroy callback when the list is full or cleared. The fixture's
 * journal holds the order of the callbacks, and some tests clear it first so that it shows just
 * the step they look at.
 */
#include "engine/audio/ObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

using engine::ObjectPool;

namespace {

// Objects are numbered as they are made; the journal records every callback.
struct PoolFixture : ::testing::Test {
    int made = 0;
    std::vector<std::string> journal;
    // The callbacks are create, get, release and destroy, in that order; after them come the
    // switch for the double release check and, last, the maximum number of free objects kept.
    ObjectPool<int> pool{[this] { return ++made; },
                         [this](int& n) { journal.push_back("get " + std::to_string(n)); },
                         [this](int& n) { journal.push_back("release " + std::to_string(n)); },
                         [this](int& n) { journal.push_back("destroy " + std::to_string(n)); },
                         true, 2, 20};
};

TEST_F(PoolFixture, CreatesNothingInAdvanceAndHasNoLimitInUse) {
    EXPECT_EQ(made, 0);
    std::vector<int> inUse;
    for (int i = 0; i < 50; ++i) inUse.push_back(pool.Get());
    EXPECT_EQ(made, 50);
    EXPECT_EQ(pool.CountActive(), 50);
    EXPECT_EQ(pool.CountInactive(), 0);
}

TEST_F(PoolFixture, GetReturnsTheMostRecentlyReleasedFirst) {
    int a = pool.Get(), b = pool.Get(), c = pool.Get();
    pool.Release(b);
    pool.Release(a);
    pool.Release(c);
    // a, b and c are 1, 2 and 3, released as 2, 1, 3, so they come back as 3, 1, 2.
    EXPECT_EQ(pool.Get(), c);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(pool.Get(), 4);   // free list empty: a new one
    EXPECT_EQ(made, 4);
}

TEST_F(PoolFixture, CallbacksRunInOrderAroundEachTransfer) {
    int a = pool.Get();
    pool.Release(a);
    pool.Get();
    EXPECT_EQ(journal, (std::vector<std::string>{"get 1", "release 1", "get 1"}));
}

TEST_F(PoolFixture, TwentyFirstReleaseIsDestroyedWithTheDefaultMaximum) {
    std::vector<int> inUse;
    for (int i = 0; i < 21; ++i) inUse.push_back(pool.Get());
    journal.clear();
    // Releases 1 to 20 fill the free list; number 21 finds it full, and CountAll drops from 21 to
    // 20.
    for (int n : inUse) pool.Release(n);
    EXPECT_EQ(pool.CountInactive(), 20);
    EXPECT_EQ(pool.CountAll(), 20);
    // The one released beyond the maximum is released, then destroyed, never kept.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[journal.size() - 2], "release 21");
    EXPECT_EQ(journal.back(), "destroy 21");
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [](auto& l) { return l.starts_with("destroy"); }), 1);
    EXPECT_EQ(pool.Get(), 20);   // the newest kept one comes back first
}

TEST_F(PoolFixture, ReleasingAFreeObjectAgainThrowsAndChangesNothing) {
    int a = pool.Get();
    pool.Release(a);
    journal.clear();
    // The check has to come before the release callback, or the journal would hold a second
    // "release 1".
    EXPECT_THROW(pool.Release(a), engine::InvalidOperation);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(pool.CountInactive(), 1);
}

TEST(ObjectPool, WithoutTheCheckADoubleReleaseIsAccepted) {
    // With the check off the same 7 sits in the free list twice, so two later calls of Get would
    // hand it to two users.
    ObjectPool<int> pool([] { return 7; }, {}, {}, {}, false, 10, 5);
    int a = pool.Get();
    pool.Release(a);
    EXPECT_NO_THROW(pool.Release(a));
    EXPECT_EQ(pool.CountInactive(), 2);
}

TEST_F(PoolFixture, ClearDestroysTheFreeObjectsOnly) {
    int a = pool.Get(), b = pool.Get();
    pool.Release(a);
    journal.clear();
    pool.Clear();
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy 1"}));
    EXPECT_EQ(pool.CountInactive(), 0);
    pool.Release(b);   // an object still in use may come home afterwards
    EXPECT_EQ(pool.Get(), b);
}

TEST(ObjectPool, DroppingThePoolCallsNothing) {
    int destroyed = 0;
    {
        ObjectPool<std::shared_ptr<int>> pool([] { return std::make_shared<int>(1); }, {}, {},
                                              [&](auto&) { ++destroyed; });
        // One object is free when the pool goes out of scope; its memory is freed by shared_ptr,
        // not by the destroy callback.
        pool.Release(pool.Get());
    }
    EXPECT_EQ(destroyed, 0);
}

TEST(ObjectPool, RejectsAMaximumBelowOne) {
    EXPECT_THROW(ObjectPool<int>([] { return 0; }, {}, {}, {}, true, 0, 0), std::invalid_argument);
}

}  // namespace
