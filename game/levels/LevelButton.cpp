/*
 * Fills a button's widgets from a level and its stored best move count, and starts that level on a
 * click. Initialize sets the level that OnClick uses; until then a click does nothing. Each widget
 * is optional and skipped when unset.
 */
#include "game/levels/LevelButton.h"

#include "engine/core/Log.h"
#include "game/levels/LevelAsset.h"
#include "game/levels/LevelProgress.h"

void LevelButton::Initialize(LevelAsset* levelAsset) {
    m_levelAsset = levelAsset;
    // A null level still replaces the old one, so clicks stop working, while the icon and texts
    // stay as they were.
    if (!levelAsset) return;
    if (m_image) m_image->SetSprite(levelAsset->Icon());
    if (m_text) m_text->SetText(levelAsset->LevelName());
    const int best = LevelProgress::BestMoves(*levelAsset);
    if (m_detail) m_detail->SetText(DetailText(best, levelAsset->Par()));
    if (m_doneMark) m_doneMark->SetActive(best > 0);
    gameObject().SetName(levelAsset->LevelName());
}

// The click comes from the button on the same object.
void LevelButton::OnEnable() {
    if (auto* button = GetComponent<engine::Button>()) button->onClick().AddListener(engine::UIEvent<>::Handler::Bind<&LevelButton::OnClick>(this));
}

void LevelButton::OnDisable() {
    if (auto* button = GetComponent<engine::Button>()) button->onClick().RemoveListener(engine::UIEvent<>::Handler::Bind<&LevelButton::OnClick>(this));
}

void LevelButton::OnClick() {
    if (!m_levelAsset) return;
    engine::Log::Info("Clicked on {}", m_levelAsset->LevelName());
    m_levelAsset->LoadLevel();
}

std::string LevelButton::DetailText(int best, int par) {
    std::string text = best > 0 ? "Best " + std::to_string(best) : std::string{};
    // The separator appears only when a best count precedes it: best 9 with par 0 gives just "Best
    // 9".
    if (par > 0) text += (text.empty() ? "Par " : " / Par ") + std::to_string(par);
    return text;
}
