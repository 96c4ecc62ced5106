// The shipped content: the build list reads, and every scene in it builds and comes to life
// without an error line.
#include "support/EngineFixture.h"

#include "engine/content/BuildList.h"

namespace {
class ShippedContentTest : public EngineTest {};
}  // namespace

TEST_F(ShippedContentTest, EveryListedSceneLoads) {
    ASSERT_TRUE(engine::LoadBuildList(engine())) << log.Lines(engine::LogType::Error).front();
    const auto& list = engine().buildList();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().name, "MainMenu");
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        SCOPED_TRACE(list[static_cast<std::size_t>(i)].path);
        log.Clear();
        EXPECT_TRUE(engine().LoadScene(i));
        Step(3);
        EXPECT_EQ(engine().activeSceneBuildIndex(), i);
        EXPECT_EQ(log.Lines(engine::LogType::Error), std::vector<std::string>{});
    }
}
