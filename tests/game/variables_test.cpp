/*
 * Exercises int and float variables that keep a current value apart from an authored default,
 * along with the references that read them. Watchers write each notification down as text, so a
 * test can compare which calls came, in what order and with what value. SetValue and ApplyChange
 * notify, while OnEnable and ResetValue bring the default back in silence. The last test follows
 * the loader's path: a registered type is created, read from JSON and enabled, and a reference is
 * then resolved to it.
 */
#include "engine/content/Fields.h"
#include "engine/content/TypeRegistry.h"
#include "game/variables/FloatReference.h"
#include "game/variables/FloatVariable.h"
#include "game/variables/IntReference.h"
#include "game/variables/IntVariable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Writes "name=value" for each notification, reading the variable's Value at that moment.
struct Watcher {
    std::string name;
    // Borrowed, and often shared: two watchers writing to one list make their relative order
    // visible.
    std::vector<std::string>* out;
    // Optional. When set, the stored value follows a slash, as in "a=1/1", which shows whether the
    // variable was updated before it notified.
    const IntVariable* variable = nullptr;
    bool fail = false;
    void OnChanged(std::int32_t v) {
        out->push_back(name + "=" + std::to_string(v) + (variable ? "/" + std::to_string(variable->Value()) : ""));
        // Thrown after the line is written, so the failing call itself still appears in the list.
        if (fail) throw std::runtime_error("watcher failed");
    }
    // Binds this object's address, so a watcher must stay in place for as long as it is
    // subscribed.
    ValueChanged<std::int32_t>::Handler Handler() { return ValueChanged<std::int32_t>::Handler::Bind<&Watcher::OnChanged>(this); }
};

struct WrapCase {
    std::int32_t start, amount, sum;
    // Found by GoogleTest when it prints a parameter, so a failure reads "7 + -9" and not as raw
    // bytes.
    friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.start << " + " << c.amount; }
};

class IntWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(IntWrapTest, SumsWrapAroundAndNotifyTheSum) {
    std::vector<std::string> seen;
    Watcher w{"w", &seen};
    IntVariable v, amount;
    v.SetValue(GetParam().start);
    amount.SetValue(GetParam().amount);
    // Subscribed only after the starting value is set, so the list begins with the first sum. The
    // two overloads of ApplyChange with the reset between them then give exactly three entries.
    v.OnValueChanged.Subscribe(w.Handler());
    v.ApplyChange(GetParam().amount);
    EXPECT_EQ(v.Value(), GetParam().sum);
    v.SetValue(GetParam().start);
    v.ApplyChange(amount);
    EXPECT_EQ(v.Value(), GetParam().sum);
    std::string sum = "w=" + std::to_string(GetParam().sum);
    EXPECT_EQ(seen, (std::vector<std::string>{sum, "w=" + std::to_string(GetParam().start), sum}));
}

// Sums wrap modulo 2^32: 2147483645 + 5 is 2147483650, less 4294967296 is -2147483646. Twice kMin
// is -4294967296, which wraps to 0.
INSTANTIATE_TEST_SUITE_P(Variables, IntWrapTest,
                         ::testing::Values(WrapCase{2147483645, 5, -2147483646}, WrapCase{kMin, -1, kMax},
                                           WrapCase{kMax, kMin, -1}, WrapCase{kMin, kMin, 0}, WrapCase{7, -9, -2}),
                         [](const auto& info) {
                             // Test names may not hold a minus sign, so -9 becomes "minus9". The
                             // value is widened before it is negated because -kMin does not fit in
                             // 32 bits.
                             auto text = [](std::int32_t v) { return (v < 0 ? "minus" : "") + std::to_string(v < 0 ? -static_cast<std::int64_t>(v) : v); };
                             return text(info.param.start) + "_plus_" + text(info.param.amount);
                         });

TEST(VariablesTest, StartsFromItsDefaultWhenLoadedAndNeverWritesBack) {
    std::vector<std::string> seen;
    Watcher w{"w", &seen};
    IntVariable v;
    v.DefaultValue = 4;
    v.OnValueChanged.Subscribe(w.Handler());
    v.OnEnable();              // the loader's hook: no notification
    EXPECT_EQ(v.Value(), 4);
    v.ApplyChange(3);
    EXPECT_EQ(v.DefaultValue, 4);
    v.ResetValue();            // no notification either
    EXPECT_EQ(v.Value(), 4);
    v.SetValue(4);             // the same value still notifies
    EXPECT_EQ(seen, (std::vector<std::string>{"w=7", "w=4"}));
}

TEST(VariablesTest, SubscribersRunInOrderAndSeeTheStoredValue) {
    std::vector<std::string> seen;
    IntVariable v;
    Watcher a{"a", &seen, &v}, b{"b", &seen, &v};
    v.OnValueChanged.Subscribe(a.Handler());
    v.OnValueChanged.Subscribe(b.Handler());
    v.OnValueChanged.Subscribe(a.Handler());   // twice: called twice
    v.SetValue(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a=1/1", "b=1/1", "a=1/1"}));

    // Unsubscribing removes the last occurrence, so the first a still runs before b.
    seen.clear();
    v.OnValueChanged.Unsubscribe(a.Handler());
    // Same method but another object, so handlers have to be matched by the object they are bound
    // to as well.
    v.OnValueChanged.Unsubscribe(Watcher{"x", &seen}.Handler());   // not subscribed: nothing
    v.SetValue(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"a=2/2", "b=2/2"}));

    // A failure stops the rest and reaches the caller; the value is already stored.
    seen.clear();
    a.fail = true;
    EXPECT_THROW(v.SetValue(3), std::runtime_error);
    EXPECT_EQ(seen, (std::vector<std::string>{"a=3/3"}));
    EXPECT_EQ(v.Value(), 3);
}

TEST(VariablesTest, FloatVariableCopiesAndAddsVariables) {
    FloatVariable v, other;
    other.SetValue(1.5f);
    v.SetValue(other);
    v.ApplyChange(other);
    v.ApplyChange(0.25f);
    // 1.5 copied, 1.5 added from the variable, then 0.25 as a plain number.
    EXPECT_FLOAT_EQ(v.Value(), 3.25f);
}

TEST(VariablesTest, ReferencesUseTheirConstantOrFollowTheirVariable) {
    FloatReference unset;
    EXPECT_TRUE(unset.UseConstant);
    EXPECT_EQ(unset.Value(), 0.0f);
    FloatReference zero(0);   // a number, not a null variable
    EXPECT_TRUE(zero.UseConstant);
    EXPECT_EQ(static_cast<float>(FloatReference(2.5f)), 2.5f);

    IntVariable lives;
    IntReference ref(&lives);
    EXPECT_FALSE(ref.UseConstant);
    lives.SetValue(3);
    EXPECT_EQ(ref.Value(), 3);
    lives.ApplyChange(-1);
    std::int32_t now = ref;
    EXPECT_EQ(now, 2);

    IntReference dangling;
    // Following a variable with none assigned must throw; a quiet 0 would look like a real value.
    dangling.UseConstant = false;
    EXPECT_THROW((void)dangling.Value(), std::logic_error);
}

// The content loader reads a variable through its field visitor, then calls its enable hook.
struct NamedVariables : engine::ReadContext {
    IntVariable* checkpoint = nullptr;
    // Knows a single path. There is no return after Fail, so this relies on Fail not coming back.
    engine::Object* ResolveReference(const std::string& text) override {
        if (text == "assets/Checkpoint.json") return checkpoint;
        Fail("no such asset");
    }
};

TEST(VariablesTest, LoadsThroughItsFieldsAndTheLoadedHook) {
    engine::RegisterAsset<IntVariable>("IntVariable");
    const auto* type = engine::FindAssetType("IntVariable");
    ASSERT_NE(type, nullptr);
    NamedVariables ctx;
    auto asset = type->create();
    type->read(*asset, engine::Json::parse(R"({"DefaultValue": 2})"), ctx);
    ASSERT_NE(type->loaded, nullptr);
    // Reading fills only the fields; it is this hook that copies DefaultValue into the current
    // value, so Value() would not be 2 without it.
    type->loaded(*asset);
    auto& checkpoint = dynamic_cast<IntVariable&>(*asset);
    EXPECT_EQ(checkpoint.Value(), 2);

    ctx.checkpoint = &checkpoint;
    IntReference ref;
    engine::ReadFields(ref, engine::Json::parse(R"({"UseConstant": false, "Variable": "assets/Checkpoint.json"})"), ctx);
    EXPECT_EQ(ref.Value(), 2);
}

}  // namespace
