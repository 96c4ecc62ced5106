/*
 * Runs one dialogue on its canvas. The hero entering, a timer or the end of the level starts it,
 * and TriggerDialogue then takes every step forward, whether from a tap, a submit, a chosen option
 * or ReadOn. A step completes the sentence being written, shows the next entry or ends the
 * dialogue, while Update reveals characters over time. m_EnableInput stops the steps while a
 * choice is open, and m_blocking records that this trigger holds the hero's input, so each hold is
 * released once. CapturePart and RestorePart must handle the same values in the same order.
 */
#include "game/narrative/DialogueTrigger.h"

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputAction.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"
#include "engine/ui/UISystem.h"
#include "game/audio/AudioManager.h"
#include "game/board/Board.h"
#include "game/camera/ScreenFurniture.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"
#include "game/input/InputManager.h"
#include "game/input/UI_TochControlls.h"

using namespace Quenvale::Events;

namespace {

void SetShown(engine::Component* c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}

// How long a written-out sentence of a dialogue that reads itself stays: a moment to find it,
// then a comfortable reading speed.
float ReadingSeconds(std::size_t characters) { return 1.5f + 0.05f * static_cast<float>(characters); }

}  // namespace

DialogueTrigger::DialogueTrigger() = default;
DialogueTrigger::~DialogueTrigger() = default;

void DialogueTrigger::Awake() {
    // Keeps the authored setting, since m_TimeActivatedDialogue itself is cleared once the timer
    // fires or the level ends.
    m_startsByItself = m_TimeActivatedDialogue;
    m_TouchControls = std::make_unique<UI_TochControlls>();
    m_TouchControls->Touch().TouchPress().performed +=
        engine::InputActionEvent::Handler::Bind<&DialogueTrigger::OnTouchPress>(this);
    // Touches stay off until ShowCanvas, so that taps during play do not advance a dialogue nobody
    // sees.
    m_TouchControls->Disable();
    if (m_DialogueButtonRefrences.size() == 2) {
        if (auto& first = m_DialogueButtonRefrences[0])
            first->onClick().AddListener(engine::UIEvent<>::Handler::Bind<&DialogueTrigger::TriggerOption1>(this));
        if (auto& second = m_DialogueButtonRefrences[1])
            second->onClick().AddListener(engine::UIEvent<>::Handler::Bind<&DialogueTrigger::TriggerOption2>(this));
    }
    SetShown(m_AvatarLeft.get(), false);
    SetShown(m_AvatarRight.get(), false);
}

void DialogueTrigger::OnEnable() {
    for (DialogueTrigger* other : engine::FindObjectsOfType<DialogueTrigger>(true)) {
        // Triggers without a dialogue are not copies of one another.
        if (!m_DialogueAsset || other == this || &other->gameObject() == &gameObject() || other->m_DialogueAsset != m_DialogueAsset) continue;
        // Returning before the subscriptions leaves m_subscribed false, so OnDisable has no
        // listeners to remove for this copy.
        engine::Destroy(&gameObject());   // the level was reloaded: the first copy carries on
        return;
    }
    if (!m_subscribed) {
        EventDispatcher::AddListener<EndOfLevelEvent>(
            EventDispatcher::Action<EndOfLevelEvent>::Bind<&DialogueTrigger::OnEndOfLevel>(this));
        EventDispatcher::AddListener<ExitToMainEvent>(
            EventDispatcher::Action<ExitToMainEvent>::Bind<&DialogueTrigger::OnLevelExit>(this));
        m_subscribed = true;
    }
    if (!gameObject().transform().parent()) engine::DontDestroyOnLoad(gameObject());
    // The first trigger of this visit: the dialogue reads from its start again, so a level
    // played anew from the menu tells its story anew (reloads within a visit keep this trigger).
    if (m_DialogueAsset && !HasStarted()) m_DialogueAsset->ResetReadPosition();
}

void DialogueTrigger::OnDisable() {
    if (m_subscribed) {
        EventDispatcher::RemoveListener<EndOfLevelEvent>(
            EventDispatcher::Action<EndOfLevelEvent>::Bind<&DialogueTrigger::OnEndOfLevel>(this));
        EventDispatcher::RemoveListener<ExitToMainEvent>(
            EventDispatcher::Action<ExitToMainEvent>::Bind<&DialogueTrigger::OnLevelExit>(this));
        m_subscribed = false;
    }
    if (m_TouchControls) m_TouchControls->Disable();
    if (m_submitHandler) {
        // FindService allows for a UI system that is already gone, which can happen when this runs
        // during teardown.
        if (auto* ui = engine::Engine::Current().FindService<engine::UISystem>()) ui->RemoveSubmitHandler(*this);
        m_submitHandler = false;
    }
}

void DialogueTrigger::OnDestroy() {
    // Never leave the hero blocked by a dialogue that is gone.
    if (m_blocking) Board::Current().Gate().Release(InputHold::Dialogue, this);
    m_blocking = false;
    if (m_TouchControls) m_TouchControls->Dispose();
}

void DialogueTrigger::Start() {
    // The canvas may be authored visible; it stays hidden until ShowCanvas opens it.
    if (CanvasShown()) m_Canvas->gameObject().SetActive(false);
}

bool DialogueTrigger::CanvasShown() const { return m_Canvas && m_Canvas->gameObject().activeSelf(); }

// Reports the screen area of each visible direct child of the canvas, taken over its whole
// subtree. IsOpen also guarantees that m_Canvas is set for the lines below.
void DialogueTrigger::AppendFurnitureRects(glm::vec2 screen, std::vector<engine::ScreenRect>& out) const {
    if (!IsOpen()) return;
    const float scale = m_Canvas->ScaleFor(static_cast<int>(screen.x), static_cast<int>(screen.y));
    const engine::ScreenRect full{{0.0f, 0.0f}, screen};
    for (const engine::Transform* child : m_Canvas->transform().children())
        if (child->gameObject().activeSelf())
            if (auto r = SubtreeRect(child->gameObject(), full, scale)) out.push_back(*r);
}

bool DialogueTrigger::IsOpen() const { return !m_DialogueCompleted && CanvasShown(); }

void DialogueTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player") || m_DialogueCompleted) return;
    // Only the hero's input is held: a body without input has nothing to hold.
    if (other.gameObject().GetComponent<InputManager>() && !m_blocking) {
        Board::Current().Gate().Hold(InputHold::Dialogue, this);
        // The flag keeps a second entry from holding the gate again and tells EndDialogue and
        // OnDestroy that there is a hold to release.
        m_blocking = true;
    }
    TriggerDialogue();
}

void DialogueTrigger::Update() {
    if (!m_DialogueCompleted && m_TimeActivatedDialogue) {
        // The start comes one frame after the delay is used up: counting from 0 with a delay of 1
        // s and frames of 0.4 s, the sum reaches 1.2 on the third frame and the dialogue starts on
        // the fourth.
        if (m_CurrentTimeDelay < m_DialogueStartDelay) {
            m_CurrentTimeDelay += engine::Time::deltaTime();
        } else {
            m_TimeActivatedDialogue = false;
            // A dialogue that already holds the hero is read with taps; only one that leaves the
            // hero free reads itself. For that case the hero's present tile is noted, so that
            // ReadOn can tell when the hero walks off.
            m_selfStarted = !m_blocking;
            if (m_selfStarted) {
                m_hero = engine::FindWithTag("Player");
                m_heroTile = HeroTile();
            }
            TriggerDialogue();
        }
    }
    if (m_selfStarted) ReadOn();
    if (m_EnableTextWriter && m_TextWriterTimer > 0.0f) {
        m_TextWriterTimer -= engine::Time::deltaTime();
        // The loop catches up after a long frame. At 0.05 s per character, a fresh timer and a
        // 0.12 s frame, the timer falls to -0.07, rises to -0.02 and then 0.03, so two characters
        // appear. StopWriting ends the loop by clearing m_EnableTextWriter.
        while (m_EnableTextWriter && m_TextWriterTimer <= 0.0f) {
            ++m_TextWriterCharIndex;
            m_TextWriterTimer += m_TextWriteTimePerChar;
            // Must come before StopWriting, which sets the character index back to 0 and would
            // lose the last character.
            ShowRevealed();
            if (m_TextWriterCharIndex >= static_cast<std::int32_t>(m_characterEnds.size())) StopWriting();
        }
    }
}

// Null when there is no hero, or the hero has no GridEntity; ReadOn compares the result with the
// tile noted at the start.
engine::GameObject* DialogueTrigger::HeroTile() const {
    auto* grid = m_hero ? m_hero->GetComponent<GridEntity>() : nullptr;
    return grid ? grid->CurrentTileObject() : nullptr;
}

// Called each frame for a dialogue that started by itself; it takes the place of the player's
// taps.
void DialogueTrigger::ReadOn() {
    if (!IsOpen() || !m_EnableInput) return;   // ended, or a choice waits for its answer
    if (m_hero && HeroTile() != m_heroTile.get()) {
        EndDialogue();
        return;
    }
    // Reading time counts only from the finished sentence, so it is held at zero while characters
    // are still appearing.
    if (m_EnableTextWriter) {
        m_shownFor = 0.0f;
        return;
    }
    m_shownFor += engine::Time::deltaTime();
    // A sentence of 40 visible characters stays for 1.5 + 0.05 * 40 = 3.5 s before the next step.
    if (m_shownFor >= ReadingSeconds(m_characterEnds.size())) {
        m_shownFor = 0.0f;
        TriggerDialogue();
    }
}

void DialogueTrigger::ShowRevealed() {
    if (!m_SentenceText) return;
    const std::string& text = m_TextWriter_TextToWrite;
    const std::size_t k = static_cast<std::size_t>(m_TextWriterCharIndex);
    // The cut is the text offset just past the k-th visible character: for plain "Hello" and k = 2
    // it falls after "He", and "llo" follows transparent. The minimum keeps a large k in range.
    // With k above 0 the list must not be empty, which StartWriting and RestorePart both check
    // before writing goes on.
    const std::size_t cut = k == 0 ? 0 : m_characterEnds[std::min(k, m_characterEnds.size()) - 1];
    // The rest is laid out but transparent; its own tags go, so none closes the hiding colour.
    m_SentenceText->SetText(text.substr(0, cut) + "<color=#00000000>" + engine::StripColorMarkup(text.substr(cut)) +
                            "</color>");
}

void DialogueTrigger::StartWriting(const std::string& text) {
    m_TextWriter_TextToWrite = text;
    // Stepping through these offsets instead of single bytes keeps a cut from landing inside a
    // markup tag.
    m_characterEnds = engine::VisibleCharacterEnds(text);
    m_shownFor = 0.0f;
    m_TextWriterCharIndex = 0;
    m_TextWriterTimer = m_TextWriteTimePerChar;
    m_EnableTextWriter = true;
    // A time per character of 0 or less would never come due: the sentence shows at once.
    if (m_TextWriteTimePerChar <= 0.0f || m_characterEnds.empty()) {
        StopWriting();
        if (m_SentenceText) m_SentenceText->SetText(text);
    }
}

// Leaves the label alone, so a caller that stops early must set the full text itself.
// m_characterEnds is kept because ReadOn still needs its size for the reading time.
void DialogueTrigger::StopWriting() {
    m_EnableTextWriter = false;
    m_TextWriterCharIndex = 0;
    m_TextWriterTimer = m_TextWriteTimePerChar;
}

// Callers must have checked m_Canvas. The m_submitHandler flag keeps the handler from being added
// twice and tells HideCanvas and OnDisable to remove it.
void DialogueTrigger::ShowCanvas() {
    m_Canvas->gameObject().SetActive(true);
    m_TouchControls->Enable();
    if (!m_submitHandler) {
        engine::UISystem::Current().AddSubmitHandler(*this, *this);
        m_submitHandler = true;
    }
}

void DialogueTrigger::OnTouchPress(const engine::CallbackContext&) { TriggerDialogue(); }

bool DialogueTrigger::OnSubmit() {
    // While a choice is open the submit is reported as unused, which leaves it to the focused
    // option button.
    if (!IsOpen() || !m_EnableInput) return false;
    TriggerDialogue();
    return true;
}

void DialogueTrigger::TriggerDialogue() {
    if (m_DialogueCompleted || !m_EnableInput) return;
    // The canvas opens on the first step, whichever way the dialogue was started.
    if (m_Canvas && !CanvasShown()) ShowCanvas();
    if (!m_DialogueAsset) {
        engine::Log::Error("Dialogue trigger '{}' has no dialogue to show", name());
        // Ending here, not just returning, closes the canvas and releases a hold taken by
        // OnTriggerEnter.
        EndDialogue();
        return;
    }
    // A step during writing only completes the current sentence; the next entry needs another
    // step.
    if (m_EnableTextWriter) {
        StopWriting();
        if (m_SentenceText) m_SentenceText->SetText(m_TextWriter_TextToWrite);
        return;
    }
    if (m_DialogueAsset->HasSentencesLeft()) {
        const DialogueAsset::DialogueSentence entry = m_DialogueAsset->GetNextSentence(m_ChoiceIndex);
        if (entry.MultipleDialogueChoice) {
            const bool answerable = m_DialogueButtonRefrences.size() == 2 && m_DialogueButtonRefrences[0] &&
                                    m_DialogueButtonRefrences[1] && entry.DialogueOptionsName.size() == 2;
            if (!answerable) {
                engine::Log::Error("Dialogue trigger '{}': a choice without two buttons to answer it takes the first option",
                                   name());
                // ChooseOption calls back into TriggerDialogue. This cannot go on for ever,
                // because each round has already used up at least one entry.
                ChooseOption(0);
                return;
            }
            SetShown(m_AvatarLeft.get(), false);
            SetShown(m_AvatarRight.get(), false);
            if (m_DialoguePanel) m_DialoguePanel->SetActive(false);
            if (m_MultipleChoicePanel) m_MultipleChoicePanel->SetActive(true);
            // From here taps, submits and ReadOn do nothing until ChooseOption turns input on
            // again.
            m_EnableInput = false;
            for (std::size_t i = 0; i < 2; ++i)
                if (auto* label = m_DialogueButtonRefrences[i]->GetComponentInChildren<engine::Text>())
                    label->SetText(entry.DialogueOptionsName[i]);
            engine::Log::Info("Dialogue choice offered: 1 \"{}\", 2 \"{}\"", entry.DialogueOptionsName[0],
                              entry.DialogueOptionsName[1]);
            // Arrows then move between the options and Enter picks one.
            if (CanvasShown()) engine::UISystem::Current().SetFocus(m_DialogueButtonRefrences[0].get());
            return;
        }
        // An empty record means that only the other branch had entries left. With branches 0, 1,
        // 1, position 1 and choice 0, HasSentencesLeft is true, yet both entries are skipped and
        // control falls through to EndDialogue.
        if (!entry.DialogueText.empty()) {
            // The read position already points past this entry, hence the minus one.
            engine::Log::Info("Dialogue sentence {}: {}: {}", m_DialogueAsset->currentSentenceIndex() - 1, entry.Name,
                              entry.DialogueText);
            if (m_NameText) m_NameText->SetText(entry.Name);
            // Clears the previous sentence, which would otherwise stay until the first new
            // character is due.
            if (m_SentenceText) m_SentenceText->SetText("");
            StartWriting(entry.DialogueText);
            // A sentence without an avatar plays no voice and leaves the portraits as they are.
            if (!entry.Avatar) return;
            PlayVoice(entry.Name);
            const bool right = entry.AvatarPosition == DialogueAsset::AvatarPosition::Right;
            engine::Image* shown = right ? m_AvatarRight.get() : m_AvatarLeft.get();
            SetShown(right ? m_AvatarLeft.get() : m_AvatarRight.get(), false);
            if (shown) {
                shown->SetSprite(entry.Avatar.get());
                SetShown(shown, true);
            }
            return;
        }
    }
    EndDialogue();
}

// The speaker's name must match exactly; any other name is silent, so renaming a speaker in an
// asset also needs a change here.
void DialogueTrigger::PlayVoice(const std::string& speaker) {
    if (speaker == "The Hero") PlayGameEffect(AudioTag::DialogueHero, transform(), 0.5f);
    else if (speaker == "The Lover") PlayGameEffect(AudioTag::DialogueLover, transform(), 0.5f);
    else if (speaker == "The Fiend") PlayGameEffect(AudioTag::DialogueCompanion, transform(), 0.5f);
}

// Can be called on a closed dialogue, as RestorePart does: the canvas and the submit handler are
// each checked separately.
void DialogueTrigger::HideCanvas() {
    if (CanvasShown()) {
        m_Canvas->gameObject().SetActive(false);
        m_TouchControls->Disable();
    }
    if (m_submitHandler) {
        engine::UISystem::Current().RemoveSubmitHandler(*this);
        m_submitHandler = false;
    }
}

void DialogueTrigger::EndDialogue() {
    HideCanvas();
    if (m_blocking) Board::Current().Gate().Release(InputHold::Dialogue, this);
    m_blocking = false;
    // Final for this trigger unless a restored position clears it: TriggerDialogue, OnTriggerEnter
    // and the timer all test this flag.
    m_DialogueCompleted = true;
    engine::Log::Info("Dialogue ended");
    // Told at the level's end: nothing is left for it to do in any later scene.
    if (m_levelEnded) engine::Destroy(&gameObject());
}

void DialogueTrigger::ChooseOption(std::int32_t index) {
    m_ChoiceIndex = index;
    engine::Log::Info("Dialogue choice taken: {}", index + 1);
    if (m_DialoguePanel) m_DialoguePanel->SetActive(true);
    if (m_MultipleChoicePanel) m_MultipleChoicePanel->SetActive(false);
    // Must be set before the call below, which would otherwise return without showing the chosen
    // branch.
    m_EnableInput = true;
    TriggerDialogue();
}

void DialogueTrigger::TriggerOption1() { ChooseOption(0); }
void DialogueTrigger::TriggerOption2() { ChooseOption(1); }

void DialogueTrigger::OnEndOfLevel(const EndOfLevelEvent&) {
    // A trigger that does not hold the level's end has no more to do, and neither has one that
    // already met this event.
    if (!HoldsLevelEnd() || m_levelEnded) {
        engine::Destroy(&gameObject());
        return;
    }
    // The chapter's closing words, read through with taps while the way on waits.
    m_levelEnded = true;
    // Stops a pending timed start from adding a step of its own to the closing dialogue.
    m_TimeActivatedDialogue = false;
    if (!m_Canvas) {   // nowhere to show it, so nothing to tap through: the way on stays open
        engine::Log::Error("Dialogue trigger '{}' has no screen to show its closing dialogue on", name());
        EndDialogue();
        return;
    }
    if (!m_blocking) {
        Board::Current().Gate().Hold(InputHold::Dialogue, this);
        m_blocking = true;
    }
    TriggerDialogue();
}
// A trigger kept across scene loads would otherwise follow the player into the menu.
void DialogueTrigger::OnLevelExit(const ExitToMainEvent&) { engine::Destroy(&gameObject()); }

void DialogueTrigger::CapturePart(PositionWriter& out) const {
    // All of it goes aside: a dialogue never holds the hero at a settled moment, and one that
    // starts by itself holds nobody.
    PositionWriter aside = out.Aside();
    aside.Bool(m_DialogueCompleted);
    aside.Bool(m_TimeActivatedDialogue);
    // Stored as a value because being open depends on the canvas, which RestorePart has to show or
    // hide to match.
    aside.Bool(IsOpen());
    aside.Bool(m_selfStarted);
    aside.Bool(m_EnableInput);
    aside.Int(m_ChoiceIndex);
    aside.Int(m_DialogueAsset->currentSentenceIndex());
    const engine::GameObject* tile = m_heroTile.get();
    // The tile is stored as its cell, to be looked up again on the board. A cell is written even
    // without a tile, so the number of values stays the same and the reader keeps in step.
    aside.Bool(tile != nullptr);
    aside.Cell(tile ? tile->transform().position() : glm::vec3(0.0f));
    aside.Float(m_CurrentTimeDelay);
    aside.Bool(m_EnableTextWriter);
    aside.Int(m_TextWriterCharIndex);
    aside.Float(m_TextWriterTimer);
    aside.Float(m_shownFor);
}

bool DialogueTrigger::RestorePart(PositionReader& in) {
    PositionReader& aside = in.Aside();
    m_DialogueCompleted = aside.Bool();
    m_TimeActivatedDialogue = aside.Bool();
    const bool open = aside.Bool();
    m_selfStarted = aside.Bool();
    m_EnableInput = aside.Bool();
    m_ChoiceIndex = aside.Int();
    m_DialogueAsset->SetReadPosition(aside.Int());
    const bool onTile = aside.Bool();
    const glm::vec3 tile = aside.Cell();
    m_CurrentTimeDelay = aside.Float();
    // The writer's state waits in locals, because ShowReadEntry calls StopWriting, which would
    // wipe it if it were set now.
    const bool writing = aside.Bool();
    const std::int32_t written = aside.Int();
    const float writerTimer = aside.Float();
    m_shownFor = aside.Float();

    if (m_blocking) Board::Current().Gate().Release(InputHold::Dialogue, this);
    m_blocking = false;
    m_hero = m_selfStarted ? engine::FindWithTag("Player") : nullptr;
    const Board::Sighting seen = onTile ? Board::Current().At(Board::CellOf(tile)) : Board::Sighting{};
    // The tile is found again from its cell; if none is there, the reference becomes null.
    m_heroTile = seen.tile ? &seen.tile->gameObject() : nullptr;
    if (!open) {
        HideCanvas();
        StopWriting();
        return true;
    }
    ShowReadEntry();
    // ShowReadEntry has put up the full sentence and refilled m_characterEnds, so the part not yet
    // written can now be hidden again.
    if (writing && !m_characterEnds.empty()) {
        m_EnableTextWriter = true;
        m_TextWriterCharIndex = written;
        m_TextWriterTimer = writerTimer;
        ShowRevealed();
    }
    return true;
}

// Puts the last read entry back on screen without moving the read position, playing a voice or
// starting the writer.
void DialogueTrigger::ShowReadEntry() {
    if (m_Canvas && !CanvasShown()) ShowCanvas();
    StopWriting();
    const std::int32_t read = m_DialogueAsset->currentSentenceIndex();
    const auto& entries = m_DialogueAsset->sentences();
    // At position 0 nothing has been read yet, so there is no entry to show.
    if (read <= 0 || read > static_cast<std::int32_t>(entries.size())) return;
    // Reading stops right behind the entry it returns, even after skipping others, so position 5
    // means entries[4] was on screen.
    const DialogueAsset::DialogueSentence& entry = entries[static_cast<std::size_t>(read - 1)];
    if (entry.MultipleDialogueChoice) {
        SetShown(m_AvatarLeft.get(), false);
        SetShown(m_AvatarRight.get(), false);
        if (m_DialoguePanel) m_DialoguePanel->SetActive(false);
        if (m_MultipleChoicePanel) m_MultipleChoicePanel->SetActive(true);
        for (std::size_t i = 0; i < 2 && i < m_DialogueButtonRefrences.size() && i < entry.DialogueOptionsName.size(); ++i)
            if (m_DialogueButtonRefrences[i])
                if (auto* label = m_DialogueButtonRefrences[i]->GetComponentInChildren<engine::Text>())
                    label->SetText(entry.DialogueOptionsName[i]);
        return;
    }
    if (m_DialoguePanel) m_DialoguePanel->SetActive(true);
    if (m_MultipleChoicePanel) m_MultipleChoicePanel->SetActive(false);
    if (m_NameText) m_NameText->SetText(entry.Name);
    // Kept as StartWriting would leave them: ShowRevealed needs both to resume writing, and ReadOn
    // takes its reading time from the character count.
    m_TextWriter_TextToWrite = entry.DialogueText;
    m_characterEnds = engine::VisibleCharacterEnds(entry.DialogueText);
    if (m_SentenceText) m_SentenceText->SetText(entry.DialogueText);
    const bool right = entry.AvatarPosition == DialogueAsset::AvatarPosition::Right;
    engine::Image* shown = entry.Avatar ? (right ? m_AvatarRight.get() : m_AvatarLeft.get()) : nullptr;
    SetShown(right ? m_AvatarLeft.get() : m_AvatarRight.get(), false);
    if (shown) {
        shown->SetSprite(entry.Avatar.get());
        SetShown(shown, true);
    }
}
