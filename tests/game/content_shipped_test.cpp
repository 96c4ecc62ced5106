// The shipped content: the build list reads, and every scene in it builds and comes to life
// without an error line.
#include "support/EngineFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/BuildList.h"
#include "engine/core/Find.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/audio/PooledAudioSource.h"

namespace {
class ShippedContentTest : public EngineTest {};
}  // namespace

TEST_F(ShippedContentTest, EveryListedSceneLoads) {
    engine::Status listed = engine::LoadBuildList(engine());
    ASSERT_TRUE(listed) << listed.error().Message();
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

// Each shipped scene starts its own piece: the menu theme, then the level theme on the other
// music source once a level loads.
TEST_F(ShippedContentTest, ScenesStartTheirMusic) {
    ASSERT_TRUE(engine::LoadBuildList(engine()));
    auto playing = [] {
        std::string name;
        AudioManager* audio = AudioManager::Instance();
        if (!audio) return name;
        for (PooledAudioSource* s : {audio->musicAudioSource1(), audio->musicAudioSource2()})
            if (s && s->audioSource() && s->audioSource()->isPlaying() && s->audioSource()->clip())
                name += (name.empty() ? "" : ",") + s->audioSource()->clip()->name();
        return name;
    };
    ASSERT_TRUE(engine().LoadScene(0));
    Step(3);
    EXPECT_EQ(playing(), "MenuTheme");
    ASSERT_TRUE(engine().LoadScene(1));
    engine().StepSeconds(1.5f);   // the menu theme has faded out
    EXPECT_EQ(playing(), "LevelTheme");
}

// Legibility on a phone held upright: every text of every shipped screen (menus, the in-level
// display and its panels, dialogues, shown or not) is at least a thirtieth of the screen's
// shorter side high, 24 px on a 720x1280 screen.
TEST_F(ShippedContentTest, EveryTextIsAtLeastAThirtiethOfTheShorterSide) {
    ASSERT_TRUE(engine::LoadBuildList(engine()));
    engine().GetService<engine::Screen>().SetSize(720, 1280);
    const auto& list = engine().buildList();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        SCOPED_TRACE(list[static_cast<std::size_t>(i)].path);
        ASSERT_TRUE(engine().LoadScene(i));
        Step(3);
        int texts = 0;
        for (const engine::Text* text : engine::FindObjectsOfType<engine::Text>(true)) {
            const auto* canvas = text->GetComponentInParent<engine::Canvas>(true);
            ASSERT_NE(canvas, nullptr) << text->name();
            EXPECT_GE(text->fontSize() * canvas->ScaleFor(720, 1280), 720.0f / 30.0f) << text->name() << ": " << text->text();
            ++texts;
        }
        EXPECT_GT(texts, 0);
    }
}
