// The field visitor: every field type round-trips through the writer and the reader, and a
// value of the wrong form names its field and says what was expected.
#include "content_util.h"

#include "engine/core/Transform.h"

#include <glm/gtc/epsilon.hpp>

using namespace content_test;
using engine::Json;

namespace {

// Turns Values into JSON and back through ReadFields and WriteFields, and compares the result or
// the error text. Read starts from a default Values and gives its context a file and an object,
// which is where the "test.json: object 'probe'" at the front of messages comes from. ReadError
// runs the same path and turns a thrown ContentError into its text, so that a table of bad inputs
// can be checked in one loop.
Values Read(const Json& j) {
    PlainContext ctx(engine::Place{.file = "test.json", .object = "probe"});
    Values v;
    engine::ReadFields(v, j, ctx);
    return v;
}

Json Write(const Values& v) {
    PlainContext ctx;
    return engine::WriteFields(v, ctx);
}

// Returns "no error" when the read succeeds, so a case that should have failed shows up as a text
// mismatch.
std::string ReadError(const Json& j) {
    try {
        Read(j);
    } catch (const engine::ContentError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(ContentFields, EveryValueTypeRoundTripsExactly) {
    Values v;
    v.b = true;
    v.i8 = -128;
    v.u16 = 65535;
    v.i = -123456;
    v.i64 = -(std::int64_t{1} << 62);
    // 18446744073709551615 fits neither a signed 64-bit integer nor a double exactly, so it only
    // survives if it stays unsigned all the way.
    v.u64 = ~std::uint64_t{0};
    // Neither this value nor 1/3 is a short decimal, so the text form has to carry enough digits
    // to give back the same bits.
    v.x = 0.1f;
    v.d = 1.0 / 3.0;
    v.s = "tile \"7\"\n";
    v.colour = Colour::Blue;
    v.plain = Plain::C;
    v.v2 = {1.5f, -2.25f};
    v.v3 = {0.1f, 0.2f, 0.3f};
    v.v4 = {1, 0.5f, 0.25f, 0.125f};
    v.iv3 = {-3, 4, 5};
    v.q = engine::EulerToQuat({10.0f, 200.0f, -35.0f});
    v.mask = engine::LayerMask::GetMask("Tiles", "Enemies");
    v.ints = {3, -1, 4};
    v.flags = {true, false, true};
    v.names = {"East", "", "North"};
    v.inners = {Inner{1, "a", {0.5f}}, Inner{2, "b", {}}};
    v.table = {{"_Glossiness", 0.7f}, {"_Metallic", 0.0f}};
    v.inner = Inner{9, "nine", {1, 2, 3}};

    Json written = Write(v);
    Values back = Read(written);
    EXPECT_TRUE(back == v);
    // And again through text, as a file would carry it.
    EXPECT_TRUE(Read(Json::parse(written.dump())) == v);
    // Writing what was read must give the same document, so repeated saves do not drift.
    EXPECT_EQ(Write(back), written);
}

TEST(ContentFields, FieldsNotMentionedKeepTheirDefaults) {
    Values v = Read(Json{{"i", 4}});
    EXPECT_EQ(v.i, 4);
    EXPECT_TRUE(v.names.empty());
    EXPECT_EQ(v.v3, glm::vec3(0.0f));
}

TEST(ContentFields, AuthoredForms) {
    // Enums by name or number; an enum without names by number; rotations as Euler degrees.
    Values v = Read(Json::parse(R"({"colour": "Green", "plain": 1, "q": [0, 90, 0], "mask": 64,
                                    "table": {"x": 2}})"));
    EXPECT_EQ(v.colour, Colour::Green);
    EXPECT_EQ(v.plain, Plain::B);
    // A turn of 90 degrees about y takes +z to +x. The comparison has a tolerance because the sine
    // and cosine are rounded.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(v.q * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), 1e-6f)));
    // A number is taken as the raw bits: 64 is 1 << 6, the bit of layer 6.
    EXPECT_EQ(v.mask.value, 1 << 6);
    EXPECT_EQ(v.table.at("x"), 2.0f);
    // The number is the enumerator's value and not its place in the list of names, which has only
    // three entries.
    EXPECT_EQ(Read(Json{{"colour", 5}}).colour, Colour::Blue);
    // A mask read from layer names is written as names again, not as a number.
    EXPECT_EQ(Write(Read(Json{{"mask", Json::array({"Tiles"})}}))["mask"], Json::array({"Tiles"}));
}

TEST(ContentFields, WrongFormsNameTheFieldAndTheReason) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // The range cases sit one step outside the type: 128 for i8, -1 for u16, which must be
    // reported as -1 and not wrapped to 65535. In nested values the path grows with each level, as
    // in inners[1].count.
    const Case cases[] = {
        {R"({"i": "3"})", "test.json: object 'probe', field 'i': expected an integer, got the string \"3\""},
        {R"({"i": 2.5})", "field 'i': expected an integer, got the number 2.5"},
        {R"({"i8": 128})", "field 'i8': 128 is out of range (-128 to 127)"},
        {R"({"u16": -1})", "field 'u16': -1 is out of range (0 to 65535)"},
        {R"({"b": 1})", "field 'b': expected true or false, got the number 1"},
        {R"({"x": "fast"})", "field 'x': expected a number"},
        {R"({"s": 3})", "field 's': expected a string, got the number 3"},
        {R"({"v3": [1, 2]})", "field 'v3': expected an array of 3 numbers, got an array of 2"},
        {R"({"v3": [1, "2", 3]})", "field 'v3[1]': expected a number, got the string \"2\""},
        {R"({"q": [1, 2]})", "field 'q': expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]"},
        {R"({"colour": "Purple"})", "field 'colour': 'Purple' is not one of 'Red', 'Green', 'Blue'"},
        {R"({"plain": "A"})", "field 'plain': expected an integer, got the string \"A\""},
        {R"({"mask": ["Tiles", "Tilez"]})", "field 'mask[1]': unknown layer 'Tilez'"},
        {R"({"ints": {"a": 1}})", "field 'ints': expected an array, got an object"},
        {R"({"inners": [{"count": 1}, {"count": true}]})", "field 'inners[1].count': expected an integer, got true"},
        {R"({"inner": {"label": "x", "colour": 1}})", "field 'inner.colour': unknown field"},
        {R"({"i": 1, "speed": 2})", "field 'speed': unknown field"},
        {R"({"table": {"x": "y"}})", "field 'table.x': expected a number"},
        {R"([1, 2])", "test.json: object 'probe': expected an object of fields, got an array of 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Looks for a substring, so most cases can leave out the file and object at the front.
        EXPECT_NE(ReadError(Json::parse(c.json)).find(c.expected), std::string::npos) << ReadError(Json::parse(c.json));
    }
}

TEST(ContentFields, AFailedReadOfAListLeavesTheListAsItWas) {
    PlainContext ctx;
    Values v;
    v.ints = {1, 2};
    // The 5 is valid and comes before the "x" that fails. A reader that filled v.ints in place
    // would have lost {1, 2} by then.
    EXPECT_THROW(engine::ReadFields(v, Json::parse(R"({"ints": [5, "x"]})"), ctx), engine::ContentError);
    EXPECT_EQ(v.ints, (std::vector<int>{1, 2}));
}
