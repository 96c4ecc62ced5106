// Errors as values: how an error reads, and what a Result holds.
#include "engine/core/Errors.h"
#include "engine/core/Result.h"

#include <gtest/gtest.h>

#include <memory>

using engine::Error;
using engine::Result;

TEST(ErrorTest, MessageLeavesOutWhatIsNotKnown) {
    struct Case {
        Error error;
        const char* message;
    };
    // Fields not named in an initializer keep their defaults, and the message must drop them
    // together with their separators.
    const Case cases[] = {
        {{.file = "a.json", .line = 3, .column = 7, .place = "object 'x'", .reason = "unknown key 'y'"},
         "a.json:3:7: object 'x': unknown key 'y'"},
        {{.file = "a.json", .line = 3, .reason = "bad"}, "a.json:3: bad"},
        {{.file = "a.json", .place = "field 'm_A'", .reason = "bad"}, "a.json: field 'm_A': bad"},
        {{.file = "a.json", .reason = "file not found"}, "a.json: file not found"},
        {{.line = 3, .reason = "a line without a file says no line"}, "a line without a file says no line"},
        {{.place = "object 'x'", .reason = "bad"}, "object 'x': bad"},
        {{.reason = "empty content path"}, "empty content path"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.error.Message(), c.message);
}

TEST(ErrorTest, AContentErrorCarriesItsErrorAndReadsAsItsMessage) {
    const Error error{.file = "a.json", .line = 2, .place = "object 'x'", .reason = "bad"};
    const engine::ContentError thrown(error);
    EXPECT_EQ(thrown.error(), error);
    EXPECT_STREQ(thrown.what(), "a.json:2: object 'x': bad");
    // Built from plain text, the exception puts the whole text into the reason and leaves the
    // other fields at their defaults, so it equals an Error with a reason alone.
    EXPECT_EQ(engine::ContentError("older text").error(), Error{.reason = "older text"});
}

TEST(ResultTest, HoldsTheValueOrTheError) {
    Result<std::unique_ptr<int>> good = std::make_unique<int>(4);
    ASSERT_TRUE(good);
    // The first star reaches the pointer inside the Result, the second the int it owns. The ASSERT
    // above ends the test before this if there is no value.
    EXPECT_EQ(**good, 4);
    // Ownership of the int leaves good here, so nothing below may read it through good.
    std::unique_ptr<int> moved = std::move(good).value();   // move-only values come out whole
    EXPECT_EQ(*moved, 4);

    Result<int> bad = Error{.file = "b.json", .reason = "no"};
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().Message(), "b.json: no");

    // A Status has no value to hold: built by default it means success, built from an Error it
    // means failure.
    engine::Status done;
    EXPECT_TRUE(done.ok());
    engine::Status failed = Error{.reason = "no"};
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error().reason, "no");
}
