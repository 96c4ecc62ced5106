/*
 * Fills and shows one panel in two forms: a level's result with all three buttons, or an ending
 * with only the menu button. Each form presets m_choice and clears m_pressed before the panel
 * appears, so a press from an earlier showing does not carry over. The buttons are listened to
 * only while this component is enabled.
 */
#include "game/levels/LevelResult.h"

#include "engine/ui/RectTransform.h"

using Handler = engine::UIEvent<>::Handler;

void LevelResult::OnEnable() {
    if (m_nextButton) m_nextButton->onClick().AddListener(Handler::Bind<&LevelResult::OnNext>(this));
    if (m_replayButton) m_replayButton->onClick().AddListener(Handler::Bind<&LevelResult::OnReplay>(this));
    if (m_menuButton) m_menuButton->onClick().AddListener(Handler::Bind<&LevelResult::OnMenu>(this));
}

void LevelResult::OnDisable() {
    if (m_nextButton) m_nextButton->onClick().RemoveListener(Handler::Bind<&LevelResult::OnNext>(this));
    if (m_replayButton) m_replayButton->onClick().RemoveListener(Handler::Bind<&LevelResult::OnReplay>(this));
    if (m_menuButton) m_menuButton->onClick().RemoveListener(Handler::Bind<&LevelResult::OnMenu>(this));
}

// Par and best are left out when they are not above zero: 12 moves, par 0 and best 10 give "Moves
// 12   Best 10".
std::string LevelResult::FiguresText(std::size_t moves, int par, int best) {
    std::string text = "Moves " + std::to_string(moves);
    if (par > 0) text += "   Par " + std::to_string(par);
    if (best > 0) text += "   Best " + std::to_string(best);
    return text;
}

void LevelResult::Show(const std::string& level, std::size_t moves, int par, int best) {
    m_choice = Choice::Next;
    m_pressed = false;
    ShowButtons(true);
    if (m_title) m_title->SetText(level);
    if (m_figures) m_figures->SetText(FiguresText(moves, par, best));
    // Activated last, so whatever wakes with the panel finds the texts and buttons already set.
    if (m_panel) m_panel->SetActive(true);
}

void LevelResult::ShowEnding(const std::string& title, const std::string& text) {
    m_choice = Choice::Menu;
    m_pressed = false;
    ShowButtons(false);
    if (m_title) m_title->SetText(title);
    if (m_figures) m_figures->SetText(text);
    if (m_panel) m_panel->SetActive(true);
}

void LevelResult::ShowButtons(bool all) {
    if (m_nextButton) m_nextButton->gameObject().SetActive(all);
    if (m_replayButton) m_replayButton->gameObject().SetActive(all);
    auto* menu = m_menuButton ? m_menuButton->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!menu) return;
    // The authored position is recorded once, before the first move. Recording it on each call
    // would take the ending's shifted position for the authored one.
    if (!m_menuAt) m_menuAt = menu->anchoredPosition();
    // A menu button authored at (200, -80) goes to (0, -80) for an ending and back to (200, -80)
    // for the next result.
    menu->SetAnchoredPosition(all ? *m_menuAt : glm::vec2{0.0f, m_menuAt->y});
}

// Leaves m_choice and m_pressed alone, so they keep their values after the panel closes.
void LevelResult::Hide() {
    if (m_panel) m_panel->SetActive(false);
}

bool LevelResult::IsShown() const { return m_panel && m_panel->activeSelf(); }
