/*
 * Forwards clicks of the Button on the same object to the level select while enabled; OnDisable
 * removes the same binding OnEnable added, so enabling again does not stack handlers.
 */
#include "game/levels/ChapterTab.h"

#include "engine/ui/Button.h"
#include "game/levels/LevelSelectUI.h"

void ChapterTab::OnEnable() {
    if (auto* button = GetComponent<engine::Button>()) button->onClick().AddListener(engine::UIEvent<>::Handler::Bind<&ChapterTab::OnClick>(this));
}

void ChapterTab::OnDisable() {
    if (auto* button = GetComponent<engine::Button>()) button->onClick().RemoveListener(engine::UIEvent<>::Handler::Bind<&ChapterTab::OnClick>(this));
}

void ChapterTab::OnClick() {
    if (m_levelSelect) m_levelSelect->ShowChapter(m_chapter);
}
