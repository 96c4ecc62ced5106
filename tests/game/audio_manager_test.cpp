// The audio manager's effects and pool, over the null device and the game's own sound library.
#include "audio_util.h"

#include "engine/core/Find.h"
#include "engine/time/Time.h"
#include "game/audio/AudioManager.h"
#include "game/audio/ButtonAudioEvent.h"

#include <glm/gtc/epsilon.hpp>

#include <set>

using namespace audio_test;
using engine::Ref;

namespace {

// The tagged hero stands at (3, 0, 5), away from the origin, so an effect expected at the hero
// cannot pass by being left at a default position.
class AudioManagerTest : public AudioTest {
protected:
    AudioManagerTest() {
        hero.SetTag("Player");
        hero.transform().SetPosition({3, 0, 5});
    }
    // Every effect source object, active or not.
    std::vector<engine::GameObject*> EffectSources() {
        // Finds the sources by the name given to copies of the template. Objects already marked
        // for destruction are left out, because they still exist until the frame ends.
        std::vector<engine::GameObject*> out;
        for (auto* go : engine().AllObjects())
            if (go->name() == "EffectAudioSource(Clone)" && !go->IsBeingDestroyed()) out.push_back(go);
        return out;
    }
    // Gives the first source found playing, or null. The tests wait for silence between effects so
    // that the answer can only be the newest one.
    PooledAudioSource* Playing() {
        for (auto* go : EffectSources())
            if (auto* s = go->GetComponent<PooledAudioSource>(); s && s->audioSource()->isPlaying()) return s;
        return nullptr;
    }
    // A manager of the test's own, over the game's templates.
    AudioManager& Manager(const char* assets) {
        // Takes the list of assets as JSON text, whose names are looked up in context.named first,
        // so a test fills that map before calling this. A second call in one test replaces, and so
        // destroys, the manager of the first.
        own = std::make_unique<AudioManager>();
        // The doubled braces are literal braces to fmt; only the single pair after m_audioAssets
        // is replaced by the list.
        Read(*own, fmt::format(R"({{"m_effectAudioTemplate": "templates/Audio/EffectAudioSource.json",
            "m_musicAudioTemplate": "templates/Audio/MusicAudioSource.json", "m_audioAssets": {}}})", assets).c_str());
        return *own;
    }

    engine::GameObject& hero = engine::NewObject("Hero");
    std::unique_ptr<AudioManager> own;
};

TEST_F(AudioManagerTest, InstanceLoadsTheGamesManagerOnce) {
    AudioManager* m = AudioManager::Instance();
    ASSERT_NE(m, nullptr) << log.Lines(engine::LogType::Error).at(0);
    EXPECT_EQ(AudioManager::Instance(), m);
    EXPECT_EQ(engine::Resources::Current().PathOf(*m), "assets/Audio/AudioManager.json");
    EXPECT_TRUE(m->usingMusicSource1());
    ASSERT_NE(m->effectPool(), nullptr);
    EXPECT_EQ(m->effectPool()->CountAll(), 0);   // nothing made in advance
}

TEST_F(AudioManagerTest, TheFirstAssetOfATagIsTheOnlyOneUsed) {
    // Two assets share the tag, and an asset of another tag is listed ahead of both, so taking
    // simply the first entry of the list would fail as well.
    AudioAsset first(AudioTag::FootSteps, {Clip("first", 0.1f)}), second(AudioTag::FootSteps, {Clip("second", 0.1f)});
    AudioAsset other(AudioTag::BowShoot, {Clip("bow", 0.1f)});
    context.named = {{"other", &other}, {"first", &first}, {"second", &second}};
    AudioManager& m = Manager(R"(["other", "first", "second"])");
    // One play proves little if the choice were random: with two equally likely assets, thirty
    // plays in a row would all give "first" about once in a billion runs.
    for (int i = 0; i < 30; ++i) {
        m.PlayEffect(AudioTag::FootSteps, nullptr, 1.0f);
        ASSERT_EQ(Playing()->audioSource()->clip()->name(), "first");
        FramesUntil([&] { return !Playing(); });
    }
}

TEST_F(AudioManagerTest, ATagWithoutClipsPlaysNothingAndSaysNothing) {
    // The empty asset comes first and hides the later one with a clip: the search stops at the
    // first asset of the tag and does not go on to find a usable one.
    AudioAsset empty(AudioTag::Lava, {}), later(AudioTag::Lava, {Clip("lava", 0.1f)});
    context.named = {{"empty", &empty}, {"later", &later}};
    AudioManager& m = Manager(R"(["empty", "later"])");
    m.PlayEffect(AudioTag::Pickup, nullptr, 1.0f);   // no asset
    m.PlayEffect(AudioTag::Lava, nullptr, 1.0f);     // the first has no clip to pick
    // No source was even made, so the clip is settled before the pool is asked for one.
    EXPECT_EQ(m.effectPool()->CountAll(), 0);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AudioManagerTest, AnEffectPlaysWhereItIsMadeOrAtTheHero) {
    AudioManager& m = *AudioManager::Instance();
    auto& lever = engine::NewObject("Lever");
    lever.transform().SetPosition({-2, 1, 7});
    // The lever and the hero stand in different places, so the position tells which of the two was
    // used.
    m.PlayEffect(AudioTag::LeverPull, &lever.transform(), 1.0f);
    PooledAudioSource* s = Playing();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->transform().position(), glm::vec3(-2, 1, 7));
    EXPECT_EQ(s->transform().parent(), nullptr);   // moved there, not attached
    FramesUntil([&] { return !Playing(); });

    m.PlayEffect(AudioTag::FootSteps, nullptr, 1.0f);
    EXPECT_EQ(Playing()->transform().position(), glm::vec3(3, 0, 5));
    FramesUntil([&] { return !Playing(); });

    // A transform that is gone counts as none.
    auto& gone = engine::NewObject("Gone");
    Ref<engine::Transform> ref(&gone.transform());
    engine::Destroy(&gone);
    // Destruction is carried out at the end of a frame; without this step the reference would
    // still lead to a live transform.
    Step();
    m.PlayEffect(AudioTag::FootSteps, ref, 1.0f);
    EXPECT_EQ(Playing()->transform().position(), glm::vec3(3, 0, 5));
}

TEST_F(AudioManagerTest, PitchAndVolumeVaryWithinTheirRanges) {
    AudioManager& m = *AudioManager::Instance();
    // Sets keep distinct values only. More than 20 different ones out of 40 plays show that pitch
    // and volume really vary, which the range checks alone would not.
    std::set<float> pitches, volumes;
    for (int i = 0; i < 40; ++i) {
        m.PlayEffect(AudioTag::ButtonPress, nullptr, 0.5f);
        auto* a = Playing()->audioSource();
        EXPECT_GE(a->pitch(), 0.9f);
        EXPECT_LE(a->pitch(), 1.1f);
        // The volume varies from 0.8 to 1 times what the caller asks: 0.5 gives 0.4 to 0.5. The
        // small margin allows for float rounding.
        EXPECT_GE(a->volume(), 0.4f - 1e-6f);
        EXPECT_LE(a->volume(), 0.5f + 1e-6f);
        pitches.insert(a->pitch());
        volumes.insert(a->volume());
        FramesUntil([&] { return !Playing(); });
    }
    EXPECT_GT(pitches.size(), 20u);
    EXPECT_GT(volumes.size(), 20u);
}

TEST_F(AudioManagerTest, ASourceGoesBackToThePoolAfterItsClipsLengthInScaledTime) {
    AudioAsset asset(AudioTag::CrackHalf, {Clip("crack", 0.5f)});
    context.named = {{"crack", &asset}};
    AudioManager& m = Manager(R"(["crack"])");
    for (float scale : {1.0f, 2.0f}) {
        engine::Time::SetTimeScale(scale);
        m.PlayEffect(AudioTag::CrackHalf, nullptr, 1.0f);
        PooledAudioSource* s = Playing();
        ASSERT_NE(s, nullptr);
        s->audioSource()->SetPitch(0.5f);   // slower: would need 1 s of sound, is cut off at 0.5 s
        int frames = FramesUntil([&] { return !s->gameObject().activeSelf(); });
        // The wait is the clip's 0.5 s in scaled time at 60 frames a second: 30 frames at scale 1
        // and 15 at scale 2. The halved pitch does not lengthen it.
        EXPECT_NEAR(frames, 30 / scale, 1) << "time scale " << scale;
        EXPECT_FLOAT_EQ(s->clipLength(), 0.5f);
        EXPECT_FALSE(s->audioSource()->isPlaying());
        EXPECT_EQ(m.effectPool()->CountInactive(), 1);
        // The next effect reuses it.
        m.PlayEffect(AudioTag::CrackHalf, nullptr, 1.0f);
        EXPECT_EQ(Playing(), s);
        FramesUntil([&] { return !s->gameObject().activeSelf(); });
    }
    // Four effects were played in the two rounds, and one source served them all.
    EXPECT_EQ(EffectSources().size(), 1u);
}

TEST_F(AudioManagerTest, TheTwentyFirstSourceReleasedTogetherIsDestroyed) {
    AudioManager& m = *AudioManager::Instance();
    // No frame passes between the plays, so no source is free to be reused and each play needs a
    // new one.
    for (int i = 0; i < 21; ++i) m.PlayEffect(AudioTag::FootSteps, nullptr, 1.0f);
    EXPECT_EQ(EffectSources().size(), 21u);   // no limit on sources in use
    // The clips may differ in length, so this waits for the last source to be given back and not
    // for a fixed number of frames.
    FramesUntil([&] { return m.effectPool()->CountActive() == 0; });
    Step();   // destruction happens at the end of the frame
    EXPECT_EQ(m.effectPool()->CountInactive(), 20);
    EXPECT_EQ(EffectSources().size(), 20u);
    for (auto* go : EffectSources()) EXPECT_FALSE(go->activeSelf());
}

TEST_F(AudioManagerTest, SourcesSurviveSceneLoadsAndDisposeDestroysTheFreeOnes) {
    AudioManager& m = *AudioManager::Instance();
    m.PlayEffect(AudioTag::FootSteps, nullptr, 1.0f);
    m.PlayEffect(AudioTag::FootSteps, nullptr, 1.0f);
    // Objects in the persistent scene are not removed with the scene that was active when they
    // were made.
    for (auto* go : EffectSources()) EXPECT_EQ(go->scene(), &engine().persistentScene());
    FramesUntil([&] { return m.effectPool()->CountActive() == 0; });
    // Both sources have been given back by now, so disposing the pool has free ones to destroy;
    // they are gone only after the next step.
    m.DisposePool();
    Step();
    EXPECT_TRUE(EffectSources().empty());
    EXPECT_EQ(m.effectPool()->CountAll(), 0);
    m.PlayEffect(AudioTag::FootSteps, nullptr, 1.0f);   // the pool works on afterwards
    EXPECT_NE(Playing(), nullptr);
}

TEST_F(AudioManagerTest, AButtonPlaysItsSoundAtItsElementWithItsVolume) {
    auto& button = engine::NewObject("Button");
    button.transform().SetPosition({1, 2, 0});
    auto& sound = button.AddComponent<ButtonAudioEvent>();
    sound.OnPointerClick();
    PooledAudioSource* s = Playing();
    ASSERT_NE(s, nullptr);
    const auto& clips = AudioManager::Instance()->audioAssets();
    auto asset = std::find_if(clips.begin(), clips.end(), [](auto& a) { return a->audioTag() == AudioTag::ButtonPress; });
    ASSERT_NE(asset, clips.end());
    EXPECT_EQ(s->audioSource()->clip(), (*asset)->audioClips().at(0));
    // The component's own volume is 0.35, and the manager's variation brings it down to 0.28 at
    // the least.
    EXPECT_GE(s->audioSource()->volume(), 0.35f * 0.8f - 1e-6f);
    EXPECT_LE(s->audioSource()->volume(), 0.35f + 1e-6f);
    EXPECT_EQ(s->transform().position(), glm::vec3(1, 2, 0));
}

}  // namespace
