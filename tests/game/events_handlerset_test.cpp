/*
 * Replays adds and removals on a HandlerSet and checks the order in which ForEach then visits the
 * values. The parameterized cases feed an operation list to a fresh set, while the last test
 * removes by predicate and then refills. Both rest on one rule: a removal leaves its slot open,
 * and the next add fills the slot vacated last instead of appending.
 */
#include "game/events/HandlerSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Quenvale::Events::HandlerSet;

namespace {

// "+3" adds 3, "-3" removes it; the set's walk order afterwards.
struct SlotCase {
    const char* name;
    std::vector<std::string> ops;
    std::vector<int> order;
    friend void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }
};

class SlotOrder : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SlotOrder, WalkFollowsTheSlotRule) {
    HandlerSet<int> set;
    for (const auto& op : GetParam().ops) {
        // Dropping the first character turns "-2" into 2, so the sign alone picks the call below.
        int value = std::stoi(op.substr(1));
        op[0] == '+' ? set.Add(value) : set.Remove(value);
    }
    std::vector<int> order;
    set.ForEach([&](int v) { order.push_back(v); });
    EXPECT_EQ(order, GetParam().order);
    EXPECT_EQ(set.Count(), order.size());
}

// In MostRecentlyVacatedFirst, -2 and then -3 open the second and third slots; 5 takes the third
// and 6 the second, giving 1, 6, 5, 4.
INSTANTIATE_TEST_SUITE_P(
    HandlerSet, SlotOrder,
    ::testing::Values(SlotCase{"NoRemovalsKeepSubscriptionOrder", {"+1", "+2", "+3"}, {1, 2, 3}},
                      SlotCase{"NewOneTakesTheVacatedSlot", {"+1", "+2", "+3", "-2", "+4"}, {1, 4, 3}},
                      SlotCase{"MostRecentlyVacatedFirst", {"+1", "+2", "+3", "+4", "-2", "-3", "+5", "+6"}, {1, 6, 5, 4}},
                      SlotCase{"AppendOnceNoSlotIsVacant", {"+1", "+2", "-1", "+3", "+4"}, {3, 2, 4}},
                      SlotCase{"EmptyingRestartsNumbering", {"+1", "+2", "+3", "-1", "-2", "-3", "+4", "+5", "+6"}, {4, 5, 6}},
                      SlotCase{"AddingAnEqualOneChangesNothing", {"+1", "+2", "+1", "-2", "+3"}, {1, 3}},
                      SlotCase{"RemovingAnAbsentOneChangesNothing", {"+1", "+2", "-9", "+3"}, {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandlerSetTest, RemoveIfVacatesInSlotOrder) {
    HandlerSet<int> set;
    for (int v : {10, 21, 30, 41}) set.Add(v);
    EXPECT_EQ(set.RemoveIf([](int v) { return v % 2 == 1; }), 2u);
    set.Add(5);   // slot of 41, the last vacated
    set.Add(6);   // slot of 21
    std::vector<int> order;
    set.ForEach([&](int v) { order.push_back(v); });
    EXPECT_EQ(order, (std::vector<int>{10, 6, 30, 5}));
    // Removing the last value also gives up the slots, so the slot count falls to 0 rather than
    // staying at 4.
    EXPECT_EQ(set.RemoveIf([](int) { return true; }), 4u);
    EXPECT_EQ(set.SlotCount(), 0u);
}

}  // namespace
