#pragma once
// The short result shown when a level ends: its name, the moves made, its par and the best so
// far, with Next, Replay and Menu. It never holds the game up: it shows while the screen fades
// out and the next scene comes (the way a script's presses expect), and a button pressed in that
// time changes where the level leads (Next is where it leads anyway). After the last level it is
// the game's ending instead: a title and a line, and Menu alone.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <optional>
#include <string>

class LevelResult : public engine::Component {
public:
    enum class Choice { Next, Replay, Menu };

    void Show(const std::string& level, std::size_t moves, int par, int best);
    // The ending card: Next and Replay hidden, Menu in the middle.
    void ShowEnding(const std::string& title, const std::string& text);
    void Hide();
    bool IsShown() const;
    Choice Chosen() const { return m_choice; }
    // A button was pressed since it was shown.
    bool Pressed() const { return m_pressed; }
    // "Moves 9   Par 7   Best 8"; the par left out while unknown.
    static std::string FiguresText(std::size_t moves, int par, int best);

    void OnNext() { Choose(Choice::Next); }
    void OnReplay() { Choose(Choice::Replay); }
    void OnMenu() { Choose(Choice::Menu); }

    template <class F>
    void Fields(F& f) {
        f("m_panel", m_panel);
        f("m_title", m_title);
        f("m_figures", m_figures);
        f("m_nextButton", m_nextButton);
        f("m_replayButton", m_replayButton);
        f("m_menuButton", m_menuButton);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Choose(Choice choice) {
        m_choice = choice;
        m_pressed = true;
    }
    // Next and Replay shown or not, and Menu where it belongs beside them or alone.
    void ShowButtons(bool all);

    engine::Ref<engine::GameObject> m_panel;
    engine::Ref<engine::Text> m_title;
    engine::Ref<engine::Text> m_figures;
    engine::Ref<engine::Button> m_nextButton;
    engine::Ref<engine::Button> m_replayButton;
    engine::Ref<engine::Button> m_menuButton;
    Choice m_choice = Choice::Next;
    bool m_pressed = false;
    std::optional<glm::vec2> m_menuAt;   // the Menu button's place beside the others
};
