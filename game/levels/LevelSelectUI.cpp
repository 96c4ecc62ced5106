/*
 * Fills the level list on each enable and splits it into pages. A button's place in m_buttons
 * decides its page: ShowChapter asks ChapterOf about each place and switches the button there on
 * or off, so it has to run after the buttons are made. The continue button goes past the pages and
 * loads a level picked by progress.
 */
#include "game/levels/LevelSelectUI.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "game/levels/LevelAsset.h"
#include "game/levels/LevelButton.h"
#include "game/levels/LevelProgress.h"
#include "game/levels/SceneLoader.h"

#include <algorithm>

namespace {
constexpr glm::vec4 kShownTab{0.42f, 0.3f, 0.5f, 0.95f};
constexpr glm::vec4 kOtherTab{0.14f, 0.13f, 0.22f, 0.95f};
}  // namespace

void LevelSelectUI::OnEnable() {
    if (m_continueButton)
        m_continueButton->onClick().AddListener(engine::UIEvent<>::Handler::Bind<&LevelSelectUI::OnContinueClicked>(this));
    // The search covers a loader that has not yet registered itself in its Awake.
    if (!m_sceneLoader) m_sceneLoader = SceneLoader::Instance() ? SceneLoader::Instance() : engine::FindObjectOfType<SceneLoader>();
    if (!m_levelButtonContainer) {
        engine::Log::Error("Level select has no button container");
        return;
    }
    // All children go, not just those in m_buttons, so whatever was authored inside the container
    // goes at the first showing.
    for (engine::Transform* child : m_levelButtonContainer->children()) engine::Destroy(&child->gameObject());
    m_buttons.clear();
    // A menu shown without the persistent loader has no levels to offer.
    if (!m_sceneLoader) {
        engine::Log::Error("Did not find a scene loader");
        return;
    }
    if (!m_levelButtonTemplate) {
        engine::Log::Error("Level select has no button template");
        return;
    }
    for (const auto& level : m_sceneLoader->Levels()) {
        if (!level) continue;
        engine::GameObject* copy = engine::Instantiate(*m_levelButtonTemplate, m_levelButtonContainer.get());
        auto* button = copy ? copy->GetComponent<LevelButton>() : nullptr;
        if (button) button->Initialize(level.get());
        // A failed copy still takes its place, which keeps the buttons after it in their chapters;
        // ShowChapter passes over the empty entry.
        m_buttons.emplace_back(copy);
    }
    // The first chapter whatever the progress, so a level's button is where a script expects it.
    ShowChapter(0);
}

void LevelSelectUI::OnDisable() {
    if (m_continueButton)
        m_continueButton->onClick().RemoveListener(engine::UIEvent<>::Handler::Bind<&LevelSelectUI::OnContinueClicked>(this));
}

void LevelSelectUI::OnContinueClicked() {
    if (!m_sceneLoader) return;
    LevelAsset* next = LevelProgress::FirstUnfinished(m_sceneLoader->Levels());
    if (!next) return;
    engine::Log::Info("Continue: {}", next->LevelName());
    next->LoadLevel();
}

// Adds up the sizes until the sum passes the index. With sizes 3 and 4, index 2 is below 3 and
// gives 0, index 3 is below 7 and gives 1, and index 9 runs past both and gives 1. Without sizes
// the result is 0.
int LevelSelectUI::ChapterOf(int index) const {
    int first = 0;
    for (int chapter = 0; chapter < static_cast<int>(m_chapterSizes.size()); ++chapter) {
        // A negative size counts as zero, so the bound never moves back.
        first += std::max(0, m_chapterSizes[static_cast<std::size_t>(chapter)]);
        if (index < first) return chapter;
    }
    // Levels past the authored chapters join the last one, so none is ever out of reach.
    return std::max(0, static_cast<int>(m_chapterSizes.size()) - 1);
}

void LevelSelectUI::ShowChapter(int chapter) {
    // At least one, because std::clamp needs an upper bound that is not below the lower one.
    const int chapters = std::max(1, static_cast<int>(m_chapterSizes.size()));
    m_shownChapter = std::clamp(chapter, 0, chapters - 1);
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i)
        if (engine::GameObject* button = m_buttons[static_cast<std::size_t>(i)].get())
            button->SetActive(m_chapterSizes.empty() || ChapterOf(i) == m_shownChapter);
    for (int i = 0; i < static_cast<int>(m_chapterTabs.size()); ++i)
        if (engine::Image* tab = m_chapterTabs[static_cast<std::size_t>(i)].get())
            tab->SetColor(i == m_shownChapter ? kShownTab : kOtherTab);
}
