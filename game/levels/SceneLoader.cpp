#include "game/levels/SceneLoader.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "game/audio/AudioManager.h"
#include "game/board/UndoHistory.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/levels/LevelProgress.h"
#include "game/narrative/DialogueTrigger.h"

#include <algorithm>

using namespace Quenvale::Events;

namespace {
using LoaderSlot = engine::PerEngine<engine::Ref<SceneLoader>>;

// Counts one up while it lives: counted down however a routine ends, also when it is stopped
// with the loader.
struct Counted {
    int& count;
    explicit Counted(int& c) : count(++c) {}
    ~Counted() { --count; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
};

// A chapter's closing dialogue that the won level still has to tell.
bool ClosingDialogueToTell() {
    for (const DialogueTrigger* dialogue : engine::FindObjectsOfType<DialogueTrigger>())
        if (dialogue->HoldsLevelEnd()) return true;
    return false;
}
}  // namespace

SceneLoader* SceneLoader::Instance() {
    engine::Engine* current = engine::Engine::TryCurrent();
    LoaderSlot* slot = current ? current->FindService<LoaderSlot>() : nullptr;
    return slot ? slot->value.get() : nullptr;
}

void SceneLoader::Awake() {
    engine::Ref<SceneLoader>& instance = engine::Engine::Current().GetService<LoaderSlot>().value;
    if (instance && instance.get() != this) {
        // A loader from an earlier scene is alive: this one goes, with its whole object.
        m_duplicate = true;
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
    auto& application = engine::Application::Current();
    application.SetVSyncCount(0);
    application.SetTargetFrameRate(60);
    m_image = GetComponentInChildren<engine::Image>();
}

void SceneLoader::OnEnable() {
    if (m_duplicate) return;
    EventDispatcher::AddListener<LoadLevelEvent>(EventDispatcher::Action<LoadLevelEvent>::Bind<&SceneLoader::OnLoadLevel>(this));
    EventDispatcher::AddListener<EndOfLevelEvent>(EventDispatcher::Action<EndOfLevelEvent>::Bind<&SceneLoader::OnEndOfLevel>(this));
    EventDispatcher::AddListener<LoadSceneEvent>(EventDispatcher::Action<LoadSceneEvent>::Bind<&SceneLoader::OnLoadScene>(this));
    EventDispatcher::AddListener<CheckpointEvent>(EventDispatcher::Action<CheckpointEvent>::Bind<&SceneLoader::OnCheckpointReached>(this));
}

void SceneLoader::OnDisable() {
    if (m_duplicate) return;
    EventDispatcher::RemoveListener<LoadLevelEvent>(EventDispatcher::Action<LoadLevelEvent>::Bind<&SceneLoader::OnLoadLevel>(this));
    EventDispatcher::RemoveListener<EndOfLevelEvent>(EventDispatcher::Action<EndOfLevelEvent>::Bind<&SceneLoader::OnEndOfLevel>(this));
    EventDispatcher::RemoveListener<LoadSceneEvent>(EventDispatcher::Action<LoadSceneEvent>::Bind<&SceneLoader::OnLoadScene>(this));
    EventDispatcher::RemoveListener<CheckpointEvent>(EventDispatcher::Action<CheckpointEvent>::Bind<&SceneLoader::OnCheckpointReached>(this));
}

void SceneLoader::Start() {
    if (!m_duplicate && m_gameSettings) m_gameSettings->SetStartingValues();
}

void SceneLoader::OnDestroy() {
    if (auto* slot = engine::Engine::Current().FindService<LoaderSlot>(); slot && slot->value.get() == this)
        slot->value.Reset();
}

void SceneLoader::PlayActiveSceneAsLevel() {
    m_currentLevel = LevelOfActiveScene();
    m_playingUnlisted = !m_currentLevel;
    m_unlistedCheckpoint = 0;
}

std::int32_t SceneLoader::GetLevelCheckpoint() {
    if (!m_currentLevel && !m_playingUnlisted) return 0;
    std::int32_t checkpoint = m_unlistedCheckpoint;
    if (m_currentLevel) checkpoint = m_currentLevel->LastCheckpoint() ? m_currentLevel->LastCheckpoint()->Value() : 0;
    engine::Log::Info("Checkpoint loaded: {}", checkpoint);
    return checkpoint;
}

void SceneLoader::OnLoadLevel(const LoadLevelEvent& evt) { StartCoroutine(Sequence(LoadLevel(evt.Level()))); }
void SceneLoader::OnEndOfLevel(const EndOfLevelEvent&) { m_endOfLevel = StartCoroutine(Sequence(EndOfLevel())); }

void SceneLoader::OnLoadScene(const LoadSceneEvent& evt) {
    const std::int32_t buildIndex = evt.SceneReference() ? evt.SceneReference()->BuildIndex() : evt.BuildIndex();
    if (m_endWaitsForWords) {
        // Left (or restarted) while the closing words were read: the level was won all the same.
        m_endWaitsForWords = false;
        StopCoroutine(m_endOfLevel);
        if (LevelAsset* won = m_playingUnlisted ? nullptr : EndingLevel()) RecordWin(*won);
        m_unlistedCheckpoint = 0;
    }
    // Leaving a level opened alone (for the main menu) ends playing it; a restart does not.
    if (buildIndex != engine::Engine::Current().activeSceneBuildIndex()) m_playingUnlisted = false;
    StartCoroutine(Sequence(LoadSceneAsync(buildIndex)));
}

void SceneLoader::OnCheckpointReached(const CheckpointEvent& evt) {
    if (m_playingUnlisted) m_unlistedCheckpoint = std::max(evt.CheckpointIndex(), m_unlistedCheckpoint);
    if (!m_currentLevel || !m_currentLevel->LastCheckpoint()) return;
    IntVariable& stored = *m_currentLevel->LastCheckpoint();
    stored.SetValue(std::max(evt.CheckpointIndex(), stored.Value()));
}

engine::Routine SceneLoader::Sequence(engine::Routine body) {
    const Counted running(m_sequences);
    co_await std::move(body);
}

engine::Routine SceneLoader::LoadLevel(engine::Ref<LevelAsset> level) {
    if (!level || !level->HasSceneReference()) co_return;
    co_await LoadAs(level, level->SceneReference().BuildIndex());
}

engine::Routine SceneLoader::LoadAs(engine::Ref<LevelAsset> level, std::int32_t buildIndex) {
    engine::Ref<LevelAsset> previous = m_currentLevel;
    const bool wasUnlisted = m_playingUnlisted;
    m_currentLevel = level;
    m_playingUnlisted = !level;
    if (!level) m_unlistedCheckpoint = 0;
    co_await LoadSceneAsync(buildIndex);
    if (m_lastLoadFailed) {   // the scene that stays is still the one played before
        m_currentLevel = previous;
        m_playingUnlisted = wasUnlisted;
    }
}

std::string SceneLoader::EndingText() const {
    std::size_t finished = 0, levels = 0;
    for (const auto& level : m_levels) {
        if (!level) continue;
        ++levels;
        finished += LevelProgress::IsFinished(*level);
    }
    std::string text = finished == levels ? "Every level finished" : std::to_string(finished) + " of " + std::to_string(levels) + " levels finished";
    return m_endingText.empty() ? text : text + ". " + m_endingText;
}

void SceneLoader::PlayUnlisted(std::int32_t buildIndex) { StartCoroutine(Sequence(LoadAs(nullptr, buildIndex))); }

LevelAsset* SceneLoader::LevelOfActiveScene() const {
    const int active = engine::Engine::Current().activeSceneBuildIndex();
    for (const auto& level : m_levels)
        if (level && level->HasSceneReference() && level->SceneReference().BuildIndex() == active) return level.get();
    return nullptr;
}

engine::Routine SceneLoader::EndOfLevel() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(AudioTag::CompleteLevel, &transform(), 0.45f);
    // The chapter's closing words come first, read on the board just won; then the result.
    m_endWaitsForWords = true;
    while (ClosingDialogueToTell()) co_await engine::NextFrame{};
    m_endWaitsForWords = false;
    if (m_playingUnlisted) {
        // A level of the maker's own, opened alone: done with it, back to the menu.
        m_unlistedCheckpoint = 0;
        co_await LoadSceneAsync(m_mainMenu.BuildIndex());
        if (!m_lastLoadFailed) m_playingUnlisted = false;
        co_return;
    }
    // A level opened directly (not from the level select) still counts as the one played, so
    // its end leads on to the level after it.
    LevelAsset* current = EndingLevel();
    auto found = std::find_if(m_levels.begin(), m_levels.end(), [&](const auto& l) { return current && l.get() == current; });
    const auto next = found == m_levels.end() ? 0 : static_cast<std::size_t>(found - m_levels.begin()) + 1;
    // The last level of the list ends the game: its ending card instead of a result.
    const bool ending = found != m_levels.end() && next == m_levels.size();
    if (current) {
        const std::size_t moves = RecordWin(*current);
        if (ending) engine::Log::Info("The game ends: {}", EndingText());
        if (m_result && ending) m_result->ShowEnding(m_endingTitle, EndingText());
        else if (m_result) m_result->Show(current->LevelName(), moves, current->Par(), LevelProgress::BestMoves(*current));
    }
    // The result shows while the screen fades out; what was pressed by then decides. The ending
    // card stands over the board just won, dimmed, for its time; then the screen is covered.
    constexpr float kEndingDim = 0.6f;
    co_await ScreenFade(0.0f, ending ? kEndingDim : 1.0f);
    if (ending && m_result) {
        for (float held = 0.0f; held < m_endingSeconds && !m_result->Pressed(); held += engine::Time::deltaTime())
            co_await engine::NextFrame{};
    }
    if (ending) co_await ScreenFade(kEndingDim, 1.0f);
    const LevelResult::Choice choice = m_result && m_result->IsShown() ? m_result->Chosen() : LevelResult::Choice::Next;
    engine::Ref<LevelAsset> previous = m_currentLevel;
    if (choice == LevelResult::Choice::Replay && current) {
        m_currentLevel = current;
        co_await LoadSceneAsync(current->SceneReference().BuildIndex(), false);
    } else if (choice == LevelResult::Choice::Next && next < m_levels.size() && m_levels[next]) {
        m_currentLevel = m_levels[next];
        co_await LoadSceneAsync(m_currentLevel->SceneReference().BuildIndex(), false);
    } else {
        m_currentLevel = nullptr;
        co_await LoadSceneAsync(m_mainMenu.BuildIndex(), false);
    }
    if (m_result) m_result->Hide();
    if (m_lastLoadFailed) m_currentLevel = previous;
}

LevelAsset* SceneLoader::EndingLevel() const { return m_currentLevel ? m_currentLevel.get() : LevelOfActiveScene(); }

std::size_t SceneLoader::RecordWin(LevelAsset& level) {
    const UndoHistory* history = engine::Engine::Current().FindService<UndoHistory>();
    const std::size_t moves = history ? history->Moves() : 0;
    LevelProgress::RecordFinished(level, moves);
    if (level.LastCheckpoint()) level.LastCheckpoint()->ResetValue();
    return moves;
}

bool SceneLoader::CancelSceneChange() {
    if (m_loads > 0) return false;
    StopAllCoroutines();   // each sequence counts itself down as it goes
    m_endWaitsForWords = false;
    if (m_image) {
        glm::vec4 color = m_image->color();
        color.a = 0.0f;
        m_image->SetColor(color);
        m_image->SetRaycastTarget(false);
    }
    if (m_result && m_result->IsShown()) m_result->Hide();
    return true;
}

engine::Routine SceneLoader::LoadSceneAsync(std::int32_t buildIndex, bool fadeOut) {
    if (fadeOut) co_await ScreenFade(0.0f, 1.0f);
    std::shared_ptr<engine::AsyncOperation> op = engine::Engine::Current().LoadSceneAsync(buildIndex);
    {
        const Counted loading(m_loads);
        while (op && !op->isDone()) co_await engine::NextFrame{};
    }
    m_lastLoadFailed = !op || op->failed();
    co_await ScreenFade(1.0f, 0.0f);
}

engine::Routine SceneLoader::ScreenFade(float from, float to) {
    float t = 0.0f;
    while (t < m_fadeDuration) {
        if (m_image) {
            glm::vec4 color = m_image->color();
            color.a = from + (to - from) * std::clamp(t / m_fadeDuration * 3.0f, 0.0f, 1.0f);
            m_image->SetColor(color);
            // While the screen is covered, touches land on the cover and go nowhere.
            m_image->SetRaycastTarget(color.a > 0.0f);
        }
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
}
