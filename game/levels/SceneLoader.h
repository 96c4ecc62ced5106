#pragma once
// The one component that outlives every scene change. It holds the levels in play order and
// the level being played, performs every scene change as fade-out, load, fade-in, moves on to
// the next level when a level ends (to the main menu after the last), and remembers the
// furthest checkpoint reached in the current level, in memory only, so that a reloaded level
// resumes there. A loader that arrives with a later scene (the main menu again) destroys
// itself: the first one stays.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "game/levels/GameSettings.h"
#include "game/levels/LevelAsset.h"
#include "game/levels/LevelResult.h"
#include "game/levels/SceneReference.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Quenvale::Events {
class LoadLevelEvent;
class EndOfLevelEvent;
class CheckpointEvent;
}
class LoadSceneEvent;

class SceneLoader : public engine::Component {
public:
    // The live loader of the engine current on this thread, or none (each engine has its own).
    static SceneLoader* Instance();

    const std::vector<engine::Ref<LevelAsset>>& Levels() const { return m_levels; }
    // 0 with no current level (and no log line); otherwise logs "Checkpoint loaded: {0}" and
    // returns the current level's stored checkpoint.
    std::int32_t GetLevelCheckpoint();

    LevelAsset* CurrentLevel() const { return m_currentLevel.get(); }
    // The level in the active scene was opened directly (not from the level select): it is
    // the one played, so its checkpoints count and its end leads on. One that is not in the
    // list keeps its checkpoint here, and its end leads to the main menu.
    void PlayActiveSceneAsLevel();
    // Changes to a level of the build list that no level asset names (one made on the spot) and
    // plays it as one opened alone: its end leads to the main menu and enters no progress.
    void PlayUnlisted(std::int32_t buildIndex);
    const Quenvale::Utility::SceneReference& MainMenu() const { return m_mainMenu; }
    engine::Image* FadeImage() const { return m_image.get(); }
    float FadeDuration() const { return m_fadeDuration; }
    // A scene change (fade, load, fade) is under way.
    bool IsChangingScene() const { return m_sequences > 0; }
    // Takes back the scene changes under way while none has begun to load (the reload a death
    // began, the end of a level leading on, when a position from before is put back): the
    // screen is uncovered and the result hidden. False, and nothing changed, once a load has
    // begun.
    bool CancelSceneChange();

    template <class F>
    void Fields(F& f) {
        f("m_gameSettings", m_gameSettings);
        f("m_fadeDuration", m_fadeDuration);
        f("m_mainMenu", m_mainMenu);
        f("m_levels", m_levels);
        f("m_result", m_result);
        f("m_endingTitle", m_endingTitle);
        f("m_endingText", m_endingText);
        f("m_endingSeconds", m_endingSeconds);
    }
    void CheckFields(engine::ReadContext& ctx) const {
        engine::CheckDuration(ctx, "m_fadeDuration", m_fadeDuration);
        engine::CheckDuration(ctx, "m_endingSeconds", m_endingSeconds);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnLoadLevel(const Quenvale::Events::LoadLevelEvent& evt);
    void OnEndOfLevel(const Quenvale::Events::EndOfLevelEvent& evt);
    void OnLoadScene(const LoadSceneEvent& evt);
    void OnCheckpointReached(const Quenvale::Events::CheckpointEvent& evt);

    engine::Routine LoadLevel(engine::Ref<LevelAsset> level);
    // Plays the scene at buildIndex as `level`'s, or as a level opened alone when there is none;
    // a failed load leaves what was played before.
    engine::Routine LoadAs(engine::Ref<LevelAsset> level, std::int32_t buildIndex);
    engine::Routine EndOfLevel();
    // The level whose end is under way: the one chosen, or the one of the scene played.
    LevelAsset* EndingLevel() const;
    // Counts the level just won as finished in the moves made and forgets its checkpoint;
    // returns the moves.
    static std::size_t RecordWin(LevelAsset& level);
    // Sets m_lastLoadFailed when the engine could not load the scene.
    engine::Routine LoadSceneAsync(std::int32_t buildIndex, bool fadeOut = true);
    engine::Routine ScreenFade(float from, float to);
    // Counts a running scene change for IsChangingScene.
    engine::Routine Sequence(engine::Routine body);
    // The level of the scene being played when none was chosen (a level opened directly).
    LevelAsset* LevelOfActiveScene() const;
    // "Every level finished. <m_endingText>", or how many were.
    std::string EndingText() const;

    engine::Ref<GameSettings> m_gameSettings;
    float m_fadeDuration = 2.0f;
    engine::Ref<LevelResult> m_result;
    // The card the last level ends on, held over the covered screen until Menu or the time is up.
    std::string m_endingTitle = "The End";
    std::string m_endingText;
    float m_endingSeconds = 6.0f;
    Quenvale::Utility::SceneReference m_mainMenu;
    std::vector<engine::Ref<LevelAsset>> m_levels;
    engine::Ref<LevelAsset> m_currentLevel;
    engine::Ref<engine::Image> m_image;
    bool m_duplicate = false;
    bool m_playingUnlisted = false;           // a level opened alone that no level asset names
    std::int32_t m_unlistedCheckpoint = 0;
    bool m_lastLoadFailed = false;
    int m_sequences = 0;
    // While a won level's closing words are read, the player may still leave by the menu: the
    // end's routine is stopped then, so that it does not lead on from the scene chosen instead.
    engine::RoutineHandle m_endOfLevel;
    bool m_endWaitsForWords = false;
    int m_loads = 0;   // scene loads begun and not yet done
};
