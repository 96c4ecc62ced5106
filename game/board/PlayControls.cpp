/*
 * Connects the in-level display to the undo history and the hint board. The buttons and the
 * two-finger tap end in the same requests, and Update, once a frame, brings the history up to the
 * scene, lets the hint board drop an outdated hint, refreshes the moves text and then follows the
 * touch.
 */
#include "game/board/PlayControls.h"

#include "engine/core/Engine.h"
#include "engine/input/Touchscreen.h"
#include "game/board/HintBoard.h"
#include "game/board/UndoHistory.h"
#include "game/levels/LevelAsset.h"
#include "game/levels/SceneLoader.h"

#include <algorithm>

namespace {
using Click = engine::UIEvent<>::Handler;
// A two-finger touch longer than this is a gesture of another kind, not a tap.
constexpr double kTwoFingerTapSeconds = 0.5;
}  // namespace

void PlayControls::OnEnable() {
    if (m_undoButton) m_undoButton->onClick().AddListener(Click::Bind<&PlayControls::OnUndoClicked>(this));
    if (m_hintButton) m_hintButton->onClick().AddListener(Click::Bind<&PlayControls::OnHintClicked>(this));
}

void PlayControls::OnDisable() {
    // RemoveListener gets a handler bound to the same method and object as in OnEnable, which is
    // how it finds the one to remove.
    if (m_undoButton) m_undoButton->onClick().RemoveListener(Click::Bind<&PlayControls::OnUndoClicked>(this));
    if (m_hintButton) m_hintButton->onClick().RemoveListener(Click::Bind<&PlayControls::OnHintClicked>(this));
}

void PlayControls::OnUndoClicked() { UndoHistory::Of(engine::Engine::Current()).RequestUndo(); }

void PlayControls::OnHintClicked() { HintBoard::Of(engine::Engine::Current()).RequestHint(); }

std::string PlayControls::MovesText(std::size_t moves, int par) {
    std::string text = "Moves " + std::to_string(moves);
    // A par of 0 means unknown: 3 moves give "Moves 3 / Par 7" with par 7, but just "Moves 3" with
    // par 0.
    if (par > 0) text += " / Par " + std::to_string(par);
    return text;
}

int PlayControls::Par() const {
    SceneLoader* loader = SceneLoader::Instance();
    LevelAsset* level = loader ? loader->CurrentLevel() : nullptr;
    // The loader's current level counts only if its scene is the active one; otherwise par is 0,
    // so another level's par is not shown.
    return level && level->SceneReference().BuildIndex() == engine::Engine::Current().activeSceneBuildIndex() ? level->Par() : 0;
}

void PlayControls::Update() {
    engine::Engine& engine = engine::Engine::Current();
    UndoHistory& history = UndoHistory::Of(engine);
    history.FollowScene();   // a level just come in shows its own count from its first frame
    HintBoard::Of(engine).Look(history.Latest());
    const int par = Par();
    // The text is set only on a change; the shown values start at -1, which forces the first
    // write.
    if (m_movesText && (history.Moves() != m_shownMoves || par != m_shownPar)) {
        m_shownMoves = history.Moves();
        m_shownPar = par;
        m_movesText->SetText(MovesText(m_shownMoves, par));
    }
    const auto& touches = engine.GetService<engine::Touchscreen>();
    const std::size_t down = touches.activeTouchCount();
    const double now = engine.time().realtimeSinceStartup;
    if (down > 0 && m_twoFingers == 0) m_touchBegan = now;
    if (down > 0) {
        // Fingers rarely land or lift together, so the highest count is kept and judged once all
        // are up. First finger at 10.0, second at 10.1, both up at 10.4: the count is 2 and 0.4 is
        // within 0.5, so a move is undone. A third finger at any point makes it 3 and rules that
        // out.
        m_twoFingers = std::max(m_twoFingers, down);
        return;
    }
    if (m_twoFingers == 2 && now - m_touchBegan <= kTwoFingerTapSeconds) OnUndoClicked();
    m_twoFingers = 0;
}
