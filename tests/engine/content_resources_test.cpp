// Data assets by resource path: where the file is, loaded once per engine, the load hook,
// and what a broken or missing asset reports.
#include "content_util.h"

#include "engine/content/Resources.h"

using namespace content_test;
using engine::Resources;

namespace {
// Loads data assets through Resources by a path relative to the assets folder and without the
// .json ending, and follows them from the first read to reuse, failure and retry. The tests write
// asset files, load them as Counter or Pair, and then change a value or a file to see whether the
// next load reads again. Successful loads are kept for the current engine; failures return null,
// log an error and are not kept.
class ResourcesTest : public ContentTest {};
}  // namespace

TEST_F(ResourcesTest, AResourcePathNamesAFileUnderAssetsAndLoadsItOnce) {
    Write("assets/Audio/Lives.json", R"({"type": "Counter", "fields": {"m_Start": 3}})");
    Counter* lives = Resources::Load<Counter>("Audio/Lives");
    ASSERT_NE(lives, nullptr);
    EXPECT_EQ(lives->value, 3);   // the load hook ran
    // Marks the loaded object: a second read of the file would run the hook again and set the
    // value back to 3.
    lives->value = 10;
    // The same file by resource path or by any spelling of its content path: the same asset.
    EXPECT_EQ(Resources::Load<Counter>("Audio/Lives"), lives);
    // The "." and the doubled slash are cleaned out of the path before the lookup.
    EXPECT_EQ(&Resources::Current().LoadObject("assets/./Audio//Lives.json"), lives);
    EXPECT_EQ(lives->loads, 1);
    EXPECT_EQ(lives->value, 10);
    EXPECT_EQ(Resources::Current().PathOf(*lives), "assets/Audio/Lives.json");
}

TEST_F(ResourcesTest, EachEngineLoadsItsAssetsAfresh) {
    Write("assets/Lives.json", R"({"type": "Counter", "fields": {"m_Start": 3}})");
    Resources::Load<Counter>("Lives")->value = 0;
    // Creating an engine makes it the one Resources loads for, so the next Load reads the file and
    // finds 3, not the 0 set above.
    engine::Engine second;
    EXPECT_EQ(Resources::Load<Counter>("Lives")->value, 3);
}

TEST_F(ResourcesTest, AssetsReferToOtherAssetsAndToEachOther) {
    Write("assets/c.json", R"({"type": "Counter", "fields": {"m_Start": 2}})");
    Write("assets/a.json", R"({"type": "Pair", "fields": {"m_First": "assets/c.json", "m_Other": "assets/b.json"}})");
    Write("assets/b.json", R"({"type": "Pair", "fields": {"m_Other": "assets/a.json"}})");
    Pair* a = Resources::Load<Pair>("a");
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->m_First);
    EXPECT_EQ(a->m_First->value, 2);
    ASSERT_TRUE(a->m_Other);
    // a needs b and b needs a, so a must already be findable while its own fields are being read.
    // Otherwise the load would recurse without end or make a second a.
    EXPECT_EQ(a->m_Other->m_Other.get(), a);
}

TEST_F(ResourcesTest, AMissingBrokenOrMistypedAssetIsNullWithOneErrorLine) {
    Write("assets/broken.json", R"({"type": "Counter", "fields": {"m_Start": 1.5}})");
    Write("assets/strange.json", R"({"type": "Teapot"})");
    Write("assets/counter.json", R"({"type": "Counter"})");
    struct Case {
        const char* resource;
        const char* expected;
    };
    // "../escape" becomes assets/../escape.json, which would land in the content folder itself,
    // yet it is refused all the same.
    const Case cases[] = {
        {"missing", "Resource could not be loaded: assets/missing.json: file not found"},
        {"broken", "Resource could not be loaded: assets/broken.json: asset 'Counter', field 'm_Start': expected an integer, got the number 1.5"},
        {"strange", "Resource could not be loaded: assets/strange.json: unknown asset type 'Teapot'"},
        {"../escape", "Resource could not be loaded: assets/../escape.json: refused: the path leaves the content folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resource);
        log.Clear();
        EXPECT_EQ(Resources::Load<Counter>(c.resource), nullptr);
        EXPECT_EQ(log.Lines(engine::LogType::Error), std::vector<std::string>{c.expected});
    }
    log.Clear();
    // The file is a valid Counter; only the type asked for is wrong.
    EXPECT_EQ(Resources::Load<Pair>("counter"), nullptr);
    EXPECT_EQ(log.Lines(engine::LogType::Error),
              std::vector<std::string>{"Resource could not be loaded: assets/counter.json: is a Counter, not a Pair"});
}

TEST_F(ResourcesTest, AFailedLoadIsNotKeptSoAFixedFileLoads) {
    Write("assets/a.json", R"({"type": "Pair", "fields": {"m_First": "assets/nothing.json"}})");
    EXPECT_EQ(Resources::Load<Pair>("a"), nullptr);
    EXPECT_EQ(Resources::Load<Pair>("a"), nullptr);
    EXPECT_EQ(log.CountType(engine::LogType::Error), 1) << "the same failure, said once";
    Write("assets/nothing.json", R"({"type": "Counter", "fields": {"m_Start": 4}})");
    // Neither the null nor the missing reference was remembered, so a is read again and now finds
    // its Counter.
    Pair* a = Resources::Load<Pair>("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_First->value, 4);
}

TEST_F(ResourcesTest, TheContentFolderComesFromTheEnvironment) {
    EXPECT_EQ(engine::ContentRoot(), root());
    ::unsetenv("QUENVALE_CONTENT_DIR");
    // The variable is looked up on each call. Once it is gone, the folder set at compile time is
    // used.
    EXPECT_EQ(engine::ContentRoot(), std::filesystem::path(QUENVALE_CONTENT_DIR));
}
