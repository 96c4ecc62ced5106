#pragma once
// The in-level display's undo and hint: the Undo and Hint buttons, the moves made against the
// level's par ("Moves 3 / Par 7"), and a two-finger tap, which takes back a move as the Undo
// button does. It sits on the display's object; the undo history and the hint board do the work.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <cstddef>
#include <string>

class PlayControls : public engine::Component {
public:
    void OnUndoClicked();
    void OnHintClicked();
    // "Moves N", with " / Par P" when the level's par is known.
    static std::string MovesText(std::size_t moves, int par);

    template <class F>
    void Fields(F& f) {
        f("m_undoButton", m_undoButton);
        f("m_hintButton", m_hintButton);
        f("m_movesText", m_movesText);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int Par() const;

    engine::Ref<engine::Button> m_undoButton;
    engine::Ref<engine::Button> m_hintButton;
    engine::Ref<engine::Text> m_movesText;
    std::size_t m_twoFingers = 0;   // most fingers down together in the touch under way
    double m_touchBegan = 0;
    std::size_t m_shownMoves = static_cast<std::size_t>(-1);   // what the text shows
    int m_shownPar = -1;
};
