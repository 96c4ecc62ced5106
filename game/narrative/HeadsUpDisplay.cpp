/*
 * Drives the in-level overlay: a menu button with three sliding buttons, two counter panels, a
 * settings panel, message boxes and a movement hint. Clicks, dispatched events and the board's
 * counter signal are hooked up in OnEnable and unhooked in OnDisable. Awake must record the
 * authored positions before it stacks the buttons, because the slides and the layout rectangles
 * both work from those records. Update places the hint in whatever room the buttons and counters
 * leave and retires it after enough hero moves. Hint visibility and move count can be captured and
 * put back, with RestorePart holding the values until FinishRestore applies them.
 */
#include "game/narrative/HeadsUpDisplay.h"

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/board/Board.h"
#include "game/camera/ScreenFurniture.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/grid/GridEntity.h"
#include "game/input/InputManager.h"
#include "game/narrative/MessageBox.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace Quenvale::Events;

namespace {
using Click = engine::UIEvent<>::Handler;
using CounterHandler = BoardSignal<Counter, std::int32_t, CounterPanel>::Observer;
// A sliding button counts as arrived this close to its target (canvas units).
constexpr float kArrivedDistance = 10.0f;
}  // namespace

// A missing button or one without a RectTransform reads as 0, so Awake can record positions
// without checking each reference.
float HeadsUpDisplay::XOf(const engine::Button* button) {
    auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->anchoredPosition().x : 0.0f;
}

void HeadsUpDisplay::SetXOf(engine::Button* button, float x) {
    if (auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr)
        rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
}

void HeadsUpDisplay::Show(engine::Component* part, bool shown) {
    if (part) part->gameObject().SetActive(shown);
}

void HeadsUpDisplay::Awake() {
    for (engine::Button* button : {m_settingsButton.get(), m_restartButton.get(), m_backToMainMenuButton.get()}) Show(button, false);
    // These reads must come before the stacking loop below, which overwrites the x of the three
    // sliding buttons. Afterwards the recorded values are the only trace of where an open menu
    // puts them.
    m_menuButtonXPosition = XOf(m_menuButton.get());
    m_backButtonXPosition = XOf(m_backToMainMenuButton.get());
    m_settingsButtonXPosition = XOf(m_settingsButton.get());
    m_restartButtonXPosition = XOf(m_restartButton.get());
    // The hint's authored place is kept because Update moves the hint. MoveHintRect and the
    // fallback under the row measure from here, not from the current position.
    if (auto* rt = m_moveHint ? m_moveHint->GetComponent<engine::RectTransform>() : nullptr) {
        m_moveHintX = rt->anchoredPosition().x;
        m_moveHintY = rt->anchoredPosition().y;
    }
    // Stacked, hidden, under the menu button.
    for (engine::Button* button : {m_backToMainMenuButton.get(), m_settingsButton.get(), m_restartButton.get()})
        SetXOf(button, m_menuButtonXPosition);
}

// Gives the pixel rectangles around the menu buttons and around the counters. The buttons are
// measured at their recorded slid-out x, so the result does not shift while they slide. An output
// stays empty when nothing was found for it, and both stay as passed in when there is no parent
// canvas.
void HeadsUpDisplay::RowRects(glm::vec2 screen, std::optional<engine::ScreenRect>& menu,
                              std::optional<engine::ScreenRect>& counters) const {
    const auto* canvas = GetComponentInParent<engine::Canvas>();
    if (!canvas) return;
    const float scale = canvas->ScaleFor(static_cast<int>(screen.x), static_cast<int>(screen.y));
    const engine::ScreenRect full{{0.0f, 0.0f}, screen};
    const std::pair<const engine::Button*, float> buttons[] = {{m_menuButton.get(), m_menuButtonXPosition},
                                                               {m_settingsButton.get(), m_settingsButtonXPosition},
                                                               {m_restartButton.get(), m_restartButtonXPosition},
                                                               {m_backToMainMenuButton.get(), m_backButtonXPosition}};
    for (auto [button, x] : buttons) {
        if (!button) continue;
        // The first rectangle found starts the union and later ones widen it: spans of 700 to 760
        // and 780 to 840 in x give 700 to 840.
        if (auto r = SubtreeRect(button->gameObject(), full, scale, x)) menu = menu ? Union(*menu, *r) : *r;
    }
    for (const engine::GameObject* panel : {m_arrowCounterPanel.get(), m_companionChargesPanel.get()}) {
        if (!panel) continue;
        if (auto r = SubtreeRect(*panel, full, scale)) counters = counters ? Union(*counters, *r) : *r;
    }
}

void HeadsUpDisplay::AppendFurnitureRects(glm::vec2 screen, std::vector<engine::ScreenRect>& out) const {
    const auto* canvas = GetComponentInParent<engine::Canvas>();
    if (!canvas) return;
    const float scale = canvas->ScaleFor(static_cast<int>(screen.x), static_cast<int>(screen.y));
    const engine::ScreenRect full{{0.0f, 0.0f}, screen};
    std::optional<engine::ScreenRect> menu, counters;
    RowRects(screen, menu, counters);
    if (menu) out.push_back(*menu);
    if (counters) out.push_back(*counters);
    // Unlike the button row, a box adds its rectangle only while it is switched on, and so does
    // the hint below.
    for (const MessageBox* box : {m_messageBox.get(), m_companionTutorialPanel.get()})
        if (box && box->gameObject().activeSelf())
            if (auto r = SubtreeRect(box->gameObject(), full, scale)) out.push_back(*r);
    if (m_moveHint && m_moveHint->activeSelf())
        if (auto r = MoveHintRect(screen, menu, counters)) out.push_back(*r);
}

// Works out where the hint goes without moving it, so Update and AppendFurnitureRects agree on the
// place. The two optional pointers report whether it fits in the row and how far it slides
// sideways, in canvas units. With no canvas, hint or menu button they are left untouched, so
// callers must initialise them.
std::optional<engine::ScreenRect> HeadsUpDisplay::MoveHintRect(glm::vec2 screen, const std::optional<engine::ScreenRect>& menu,
                                                               const std::optional<engine::ScreenRect>& counters,
                                                               bool* inRow, float* rowShift) const {
    const auto* canvas = GetComponentInParent<engine::Canvas>();
    const auto* rt = m_moveHint ? m_moveHint->GetComponent<engine::RectTransform>() : nullptr;
    if (!canvas || !rt || !m_menuButton) return std::nullopt;
    const float scale = canvas->ScaleFor(static_cast<int>(screen.x), static_cast<int>(screen.y));
    // Shifts the hint's present rectangle to the recorded x and the given y. Subtracting the
    // current anchored position cancels what Update did last frame; otherwise each frame's slide
    // would add to the one before.
    auto at = [&](float y) {
        engine::ScreenRect r = rt->PlacedIn({{0.0f, 0.0f}, screen}, scale);
        const glm::vec2 shift = (glm::vec2(m_moveHintX, y) - rt->anchoredPosition()) * scale;
        r.min += shift;
        r.max += shift;
        return r;
    };
    // In the row of buttons, level with the menu button and in the middle of the room between
    // the counters and the menu's slid-out buttons, where it fits (a wide screen); else under
    // them, where it was authored.
    engine::ScreenRect row = at(MoveHintRowY());
    // The free room runs from the counters' right edge to the menu's left edge, or to the screen
    // edge where one is absent. With counters ending at 200, the menu starting at 800 and the hint
    // centred on 450, the slide is 500 - 450 = 50 pixels, which at scale 2 is reported as 25
    // canvas units.
    const float left = counters ? counters->max.x : 0.0f, right = menu ? menu->min.x : screen.x;
    const float slide = 0.5f * (left + right) - row.center().x;
    row.min.x += slide;
    row.max.x += slide;
    // The hint needs 8 canvas units of clearance around it, 16 pixels at scale 2. The margin is
    // used for the overlap test only; the returned rectangle is not grown.
    const float gap = 8.0f * scale;
    const engine::ScreenRect grown{row.min - glm::vec2(gap), row.max + glm::vec2(gap)};
    const bool fits = !(menu && Overlaps(grown, *menu)) && !(counters && Overlaps(grown, *counters));
    if (inRow) *inRow = fits;
    // Written even when the row does not fit, so it means something only together with inRow.
    if (rowShift) *rowShift = slide / scale;
    return fits ? row : at(m_moveHintY);
}

// Dereferences the hint and the menu button, so the caller must have checked both. Lowers the hint
// by half the height difference: a menu button at y -20 and 100 high with a hint 40 high gives -20
// - 30 = -50. With top pivots and the same anchoring, both middles then lie at -70.
float HeadsUpDisplay::MoveHintRowY() const {
    const auto* rt = m_moveHint->GetComponent<engine::RectTransform>();
    const auto* menuRt = m_menuButton->GetComponent<engine::RectTransform>();
    if (!rt || !menuRt) return m_moveHintY;
    return menuRt->anchoredPosition().y - 0.5f * (menuRt->sizeDelta().y - rt->sizeDelta().y);
}

// Records the tile the hero starts on, so that standing there is not counted as a move by the
// first Update. With the hint hidden the hero is not looked up here; FinishRestore does that if a
// restored position shows the hint again.
void HeadsUpDisplay::Start() {
    if (!m_moveHint || !m_moveHint->activeSelf()) return;
    m_hero = engine::FindWithTag("Player");
    if (auto* grid = m_hero ? m_hero->GetComponent<GridEntity>() : nullptr) m_heroTile = grid->CurrentTileObject();
}

// RestorePart must read these in the same order, the flag first and then the count.
void HeadsUpDisplay::CapturePart(PositionWriter& out) const {
    PositionWriter aside = out.Aside();
    aside.Bool(m_moveHint && m_moveHint->activeSelf());
    aside.Int(m_heroMoves);
}

// Only stores the values; the hint and the hero's tile are left alone until FinishRestore.
bool HeadsUpDisplay::RestorePart(PositionReader& in) {
    PositionReader& aside = in.Aside();
    m_restoredHint.shown = aside.Bool();
    m_restoredHint.moves = aside.Int();
    return true;
}

// Takes the hero's tile afresh, so being put back on another tile does not count as a move. This
// relies on the hero already standing on his restored tile when it runs.
void HeadsUpDisplay::FinishRestore() {
    if (!m_moveHint) return;
    m_moveHint->SetActive(m_restoredHint.shown);
    m_heroMoves = m_restoredHint.moves;
    if (!m_hero) m_hero = engine::FindWithTag("Player");
    auto* grid = m_hero ? m_hero->GetComponent<GridEntity>() : nullptr;
    m_heroTile = grid ? grid->CurrentTileObject() : nullptr;
}

void HeadsUpDisplay::Update() {
    if (!m_moveHint || !m_moveHint->activeSelf()) return;
    // Placed for the screen it is on now: in the row of buttons or under it.
    const engine::Screen& screen = engine::Screen::Current();
    const glm::vec2 size(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
    std::optional<engine::ScreenRect> menu, counters;
    RowRects(size, menu, counters);
    bool inRow = false;
    float shift = 0.0f;
    MoveHintRect(size, menu, counters, &inRow, &shift);
    // The row shift is added to the recorded x, not to the current one, so repeating this each
    // frame gives the same place.
    if (auto* rt = m_moveHint->GetComponent<engine::RectTransform>())
        rt->SetAnchoredPosition(inRow ? glm::vec2(m_moveHintX + shift, MoveHintRowY()) : glm::vec2(m_moveHintX, m_moveHintY));
    if (!m_hero) return;
    auto* grid = m_hero->GetComponent<GridEntity>();
    engine::GameObject* tile = grid ? grid->CurrentTileObject() : nullptr;
    // A move is a change of tile between two frames, so walking within a tile or standing still
    // counts nothing.
    if (tile == m_heroTile.get()) return;
    m_heroTile = tile;
    // Counted before comparing, so the hint goes on the very move that reaches the limit. The
    // check at the top of Update then ends the counting.
    if (++m_heroMoves >= kMoveHintMoves) m_moveHint->SetActive(false);
}

void HeadsUpDisplay::OnEnable() {
    if (m_menuButton) m_menuButton->onClick().AddListener(Click::Bind<&HeadsUpDisplay::OnMenuButtonClicked>(this));
    if (m_settingsButton) m_settingsButton->onClick().AddListener(Click::Bind<&HeadsUpDisplay::OnSettingsButtonClicked>(this));
    if (m_closeSettingsButton) m_closeSettingsButton->onClick().AddListener(Click::Bind<&HeadsUpDisplay::OnCloseSettingsClicked>(this));
    if (m_restartButton) m_restartButton->onClick().AddListener(Click::Bind<&HeadsUpDisplay::OnRestartButtonClicked>(this));
    if (m_backToMainMenuButton)
        m_backToMainMenuButton->onClick().AddListener(Click::Bind<&HeadsUpDisplay::OnBackToMainMenuButtonClicked>(this));
    EventDispatcher::AddListener<DisplayMessageEvent>(EventDispatcher::Action<DisplayMessageEvent>::Bind<&HeadsUpDisplay::OnDisplayMessage>(this));
    EventDispatcher::AddListener<ShowTutorialEvent>(EventDispatcher::Action<ShowTutorialEvent>::Bind<&HeadsUpDisplay::OnShowTutorial>(this));
    engine::UISystem::Current().AddCancelHandler(*this, *this);
    // The hero may have been equipped before this display was made.
    Board& board = Board::Current();
    // Replays the board's stored state through the normal handler. A counter shown with a count of
    // 5 first writes 0 along with Show, then 5 with Keep, so the count must come second. Where
    // only visibility is known, the text stays at 0.
    for (Counter counter : {Counter::Arrows, Counter::Charges}) {
        const Board::CounterView& view = board.CounterState(counter);
        if (view.shown) OnCounterChanged(counter, 0, *view.shown ? CounterPanel::Show : CounterPanel::Hide);
        if (view.count) OnCounterChanged(counter, *view.count, CounterPanel::Keep);
    }
    board.CounterChanged.Add(CounterHandler::Bind<&HeadsUpDisplay::OnCounterChanged>(this));
}

// Mirrors OnEnable: each handler is removed by binding the same method and object again, so a
// listener added there needs its counterpart here.
void HeadsUpDisplay::OnDisable() {
    if (m_menuButton) m_menuButton->onClick().RemoveListener(Click::Bind<&HeadsUpDisplay::OnMenuButtonClicked>(this));
    if (m_settingsButton) m_settingsButton->onClick().RemoveListener(Click::Bind<&HeadsUpDisplay::OnSettingsButtonClicked>(this));
    if (m_closeSettingsButton) m_closeSettingsButton->onClick().RemoveListener(Click::Bind<&HeadsUpDisplay::OnCloseSettingsClicked>(this));
    if (m_restartButton) m_restartButton->onClick().RemoveListener(Click::Bind<&HeadsUpDisplay::OnRestartButtonClicked>(this));
    if (m_backToMainMenuButton)
        m_backToMainMenuButton->onClick().RemoveListener(Click::Bind<&HeadsUpDisplay::OnBackToMainMenuButtonClicked>(this));
    EventDispatcher::RemoveListener<DisplayMessageEvent>(EventDispatcher::Action<DisplayMessageEvent>::Bind<&HeadsUpDisplay::OnDisplayMessage>(this));
    EventDispatcher::RemoveListener<ShowTutorialEvent>(EventDispatcher::Action<ShowTutorialEvent>::Bind<&HeadsUpDisplay::OnShowTutorial>(this));
    // Looked up with a null check, so disabling also works when there is no UI system left to
    // unregister from.
    if (auto* ui = engine::Engine::Current().FindService<engine::UISystem>()) ui->RemoveCancelHandler(*this);
    Board::Current().CounterChanged.Remove(CounterHandler::Bind<&HeadsUpDisplay::OnCounterChanged>(this));
}

// Keep changes the number and leaves visibility alone, Show does both, and Hide only hides,
// leaving the old text in place.
void HeadsUpDisplay::OnCounterChanged(Counter counter, std::int32_t count, CounterPanel panel) {
    const bool arrows = counter == Counter::Arrows;
    if (panel != CounterPanel::Keep) {
        if (arrows) SetArrowCounterTextActive(panel == CounterPanel::Show);
        else SetCompanionChargesTextActive(panel == CounterPanel::Show);
    }
    if (panel == CounterPanel::Hide) return;
    if (arrows) SetArrowCounterText(std::to_string(count));
    else SetCompanionChargesText(fmt::format("Charges: {}", count));
}

void HeadsUpDisplay::SetCompanionChargesTextActive(bool active) {
    if (m_companionChargesPanel) m_companionChargesPanel->SetActive(active);
}

void HeadsUpDisplay::SetCompanionChargesText(const std::string& text) {
    if (m_companionChargesText) m_companionChargesText->SetText(text);
}

void HeadsUpDisplay::SetArrowCounterTextActive(bool active) {
    if (m_arrowCounterPanel) m_arrowCounterPanel->SetActive(active);
}

void HeadsUpDisplay::SetArrowCounterText(const std::string& text) {
    if (m_arrowCounterText) m_arrowCounterText->SetText(text);
}

// The flag flips before the slides start because MoveButton reads it on arrival. Slides still
// running are stopped first, or two routines would pull the same button towards opposite targets
// when the menu is clicked twice quickly.
void HeadsUpDisplay::OnMenuButtonClicked() {
    const bool wasOpen = m_isMenuOpen;
    m_isMenuOpen = !m_isMenuOpen;
    for (engine::RoutineHandle slide : m_buttonSlides) StopCoroutine(slide);
    m_buttonSlides.clear();
    const std::pair<engine::Button*, float> slides[] = {
        {m_settingsButton.get(), wasOpen ? m_menuButtonXPosition : m_settingsButtonXPosition},
        {m_restartButton.get(), wasOpen ? m_menuButtonXPosition : m_restartButtonXPosition},
        {m_backToMainMenuButton.get(), wasOpen ? m_menuButtonXPosition : m_backButtonXPosition},
    };
    for (auto [button, target] : slides)
        if (button) m_buttonSlides.push_back(StartCoroutine(MoveButton(button, target)));
}

// Eases a button towards its target by a fraction of the remaining distance each frame. At speed 5
// and a 0.02 second frame the fraction is 0.1, so a button going from 0 to 100 stands at 10, then
// 19. It ends once less than 10 units away and is not snapped onto the target.
engine::Routine HeadsUpDisplay::MoveButton(engine::Ref<engine::Button> button, float targetXPosition) {
    if (m_menuButton && button) button->gameObject().SetActive(true);
    for (;;) {
        // Checked again after each wait, since the button may be destroyed between frames.
        if (!button) co_return;
        const float x = XOf(button.get());
        if (std::abs(x - targetXPosition) < kArrivedDistance) {
            // Closing hides the button only now, so it stays visible while it slides back under
            // the menu button.
            if (!m_isMenuOpen) button->gameObject().SetActive(false);
            co_return;
        }
        // The clamp keeps a long frame from carrying the button past its target: a fraction of 1
        // lands exactly on it.
        SetXOf(button.get(), x + (targetXPosition - x) * std::clamp(m_buttonMoveSpeed * engine::Time::deltaTime(), 0.0f, 1.0f));
        co_await engine::NextFrame{};
    }
}

// Toggles the panel, and also serves the close button and OnCancel. While the panel is open the
// other three buttons do not respond and the board's input is held; closing undoes both.
void HeadsUpDisplay::OnSettingsButtonClicked() {
    if (!m_optionsPanel) return;
    m_optionsPanel->SetActive(!m_optionsPanel->activeSelf());
    const bool hidden = !m_optionsPanel->activeSelf();
    for (engine::Button* button : {m_restartButton.get(), m_backToMainMenuButton.get(), m_menuButton.get()})
        if (button) button->SetInteractable(hidden);
    // The panel gives back only its own hold: a turn under way stays closed to input.
    InputGate& gate = Board::Current().Gate();
    if (hidden) gate.Release(InputHold::Menu, this);
    else gate.HoldOnce(InputHold::Menu, this);
}

// The guard matters because the call toggles: without it, closing an already hidden panel would
// open it.
void HeadsUpDisplay::OnCloseSettingsClicked() {
    if (m_optionsPanel && m_optionsPanel->activeSelf()) OnSettingsButtonClicked();
}

// Restarting loads the active scene again and, unlike going back to the main menu, sends no
// ExitToMainEvent.
void HeadsUpDisplay::OnRestartButtonClicked() {
    EventDispatcher::Dispatch(LoadSceneEvent(this, engine::Engine::Current().activeSceneBuildIndex()));
}

// The extra event marks the level as left, not merely reloaded; DialogueTrigger has a handler for
// it in OnLevelExit.
void HeadsUpDisplay::OnBackToMainMenuButtonClicked() {
    EventDispatcher::Dispatch(LoadSceneEvent(this, m_mainMenuScene));
    EventDispatcher::Dispatch(ExitToMainEvent(this));
}

void HeadsUpDisplay::OnDisplayMessage(const DisplayMessageEvent& evt) {
    if (!m_messageBox) return;
    m_messageBox->gameObject().SetActive(true);
    m_messageBox->SetMessageText(evt.Message());
    m_messageBox->SetMessageDuration(evt.Time());
}

// Only the duration comes from the event.
void HeadsUpDisplay::OnShowTutorial(const ShowTutorialEvent& evt) {
    if (!m_companionTutorialPanel) return;
    m_companionTutorialPanel->gameObject().SetActive(true);
    m_companionTutorialPanel->SetMessageText("");
    m_companionTutorialPanel->SetMessageDuration(evt.Duration());
}

// Undoes one thing per press, in order: an active message box, then the settings panel, then the
// menu toggle. With both boxes active, the first press closes the message box and the second the
// tutorial. Each path returns true, so the cancel is reported as handled even when it merely opens
// the menu.
bool HeadsUpDisplay::OnCancel() {
    engine::UISystem& ui = engine::UISystem::Current();
    for (MessageBox* box : {m_messageBox.get(), m_companionTutorialPanel.get()})
        if (box && box->gameObject().activeInHierarchy()) {
            box->OnCloseButtonClicked();
            return true;
        }
    if (m_optionsPanel && m_optionsPanel->activeSelf()) {
        OnSettingsButtonClicked();
        // Focus returns to the button that opens the panel, so a keyboard player carries on from
        // there.
        ui.SetFocus(m_settingsButton.get());
        return true;
    }
    OnMenuButtonClicked();
    // Keyboard players land on the first of the buttons that slide out; closing hands the
    // arrows back to the hero.
    if (m_isMenuOpen) ui.SetFocus(m_settingsButton.get());
    else ui.SetFocus(nullptr);
    return true;
}
