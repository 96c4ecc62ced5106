#pragma once
// Shows one dialogue of a level: started by the hero walking into the trigger volume (his
// input blocked until it ends) or by itself after a delay (blocking nothing). Each sentence is
// written out letter by letter, the rest laid out but transparent so lines never reflow; a tap
// (or Enter/Space) completes the sentence, the next one advances, and a choice entry offers
// two buttons after which only the chosen branch is shown. The speaker's voice plays with his
// portrait. The first trigger of a dialogue survives reloads of its level, so an ended
// dialogue is never shown again in that play; it goes when the level ends or the player leaves
// to the main menu.
//
// A dialogue that started by itself holds nobody, so it does not wait for taps either: each
// sentence stays for a reading time once written out, and the dialogue ends after the last,
// or as soon as the hero steps away.
//
// A closing dialogue (m_PlayAtLevelEnd) starts when the level is won instead, and holds the
// way on: the scene loader shows the result and leaves only once it has been read.
//
// Where the dialogue could leave the hero stuck, it ends instead: a trigger without a dialogue
// ends at once, and a choice with no two buttons to answer it takes the first option.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHandlers.h"
#include "game/board/Position.h"
#include "game/narrative/DialogueAsset.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class CallbackContext;
}
namespace Quenvale::Events {
class EndOfLevelEvent;
class ExitToMainEvent;
}
class InputManager;
class UI_TochControlls;

class DialogueTrigger : public engine::Component, public engine::ISubmitHandler, public IPositionPart {
public:
    DialogueTrigger();
    ~DialogueTrigger() override;

    void TriggerDialogue();
    void TriggerOption1();
    void TriggerOption2();
    void OnEndOfLevel(const Quenvale::Events::EndOfLevelEvent& anEvent);
    void OnLevelExit(const Quenvale::Events::ExitToMainEvent& anEvent);
    // Enter or Space with no widget focused: a tap.
    bool OnSubmit() override;

    DialogueAsset* dialogueAsset() const { return m_DialogueAsset.get(); }
    bool DialogueCompleted() const { return m_DialogueCompleted; }
    // The dialogue screen is up: started and not yet ended.
    bool IsOpen() const;
    bool IsChoiceOffered() const { return !m_EnableInput && IsOpen(); }
    // It will start by itself once its delay has passed.
    bool WaitsToStart() const { return !m_DialogueCompleted && m_TimeActivatedDialogue; }
    bool IsWriting() const { return m_EnableTextWriter; }
    // Open and holding the hero's input: nothing moves until the player taps through it.
    bool WaitsForTap() const { return IsOpen() && m_blocking; }
    // A closing dialogue not yet told: the level's end waits for it.
    bool HoldsLevelEnd() const { return m_PlayAtLevelEnd && !m_DialogueCompleted; }
    std::int32_t ChoiceIndex() const { return m_ChoiceIndex; }
    std::int32_t TextWriterCharIndex() const { return m_TextWriterCharIndex; }
    // What the panel shows, for the trace: the speaker's name, the sentence as written so far,
    // the two portraits and the option buttons.
    const engine::Text* NameText() const { return m_NameText.get(); }
    const engine::Text* SentenceText() const { return m_SentenceText.get(); }
    const engine::Image* AvatarLeft() const { return m_AvatarLeft.get(); }
    const engine::Image* AvatarRight() const { return m_AvatarRight.get(); }
    const std::vector<engine::Ref<engine::Button>>& OptionButtons() const { return m_DialogueButtonRefrences; }
    // Where the dialogue screen lies over the board on a screen of that size (pixels): its
    // panel, shown portrait and choices while it is up; nothing otherwise.
    void AppendFurnitureRects(glm::vec2 screen, std::vector<engine::ScreenRect>& out) const;
    // The button that answers with option i (0 or 1) while a choice is offered, if there is one.
    engine::Button* OptionButton(std::size_t i) const {
        return i < m_DialogueButtonRefrences.size() ? m_DialogueButtonRefrences[i].get() : nullptr;
    }

    // A dialogue that starts by itself takes part: one the hero walks into is, as before, told
    // once in an engine's play whatever is put back. Its part, all of it aside (put back, not
    // compared): whether it has been
    // told, is open or offers a choice, how far it has read and its timings (its start delay,
    // the sentence being written out, how long a written one has stood). A dialogue that holds
    // the hero is never open at a settled moment.
    bool TakesPart() const override { return m_DialogueAsset && m_startsByItself; }
    void CapturePart(PositionWriter& out) const override;
    bool RestorePart(PositionReader& in) override;

    template <class F>
    void Fields(F& f) {
        f("m_DialogueAsset", m_DialogueAsset);
        f("m_Canvas", m_Canvas);
        f("m_DialoguePanel", m_DialoguePanel);
        f("m_NameText", m_NameText);
        f("m_SentenceText", m_SentenceText);
        f("m_MultipleChoicePanel", m_MultipleChoicePanel);
        f("m_DialogueButtonRefrences", m_DialogueButtonRefrences);
        f("m_AvatarLeft", m_AvatarLeft);
        f("m_AvatarRight", m_AvatarRight);
        f("m_DialogueStartDelay", m_DialogueStartDelay);
        f("m_TimeActivatedDialogue", m_TimeActivatedDialogue);
        f("m_TextWriteTimePerChar", m_TextWriteTimePerChar);
        f("m_EnableInput", m_EnableInput);
        f("m_PlayAtLevelEnd", m_PlayAtLevelEnd);
    }
    void CheckFields(engine::ReadContext& ctx) const {
        engine::CheckDuration(ctx, "m_DialogueStartDelay", m_DialogueStartDelay);
        engine::CheckDuration(ctx, "m_TextWriteTimePerChar", m_TextWriteTimePerChar);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void OnTouchPress(const engine::CallbackContext& context);
    void ChooseOption(std::int32_t index);
    void ShowCanvas();
    void EndDialogue();
    void StartWriting(const std::string& text);
    void StopWriting();
    void ShowRevealed();
    void PlayVoice(const std::string& speaker);
    // The self-started dialogue's own pace: advance after reading, end when the hero moves.
    void ReadOn();
    // The entry last read shown again as it stood (a position put back), with no line logged.
    void ShowReadEntry();
    void HideCanvas();
    engine::GameObject* HeroTile() const;
    bool CanvasShown() const;

    engine::Ref<DialogueAsset> m_DialogueAsset;
    engine::Ref<engine::Canvas> m_Canvas;
    engine::Ref<engine::GameObject> m_DialoguePanel;
    engine::Ref<engine::Text> m_NameText;
    engine::Ref<engine::Text> m_SentenceText;
    engine::Ref<engine::GameObject> m_MultipleChoicePanel;
    std::vector<engine::Ref<engine::Button>> m_DialogueButtonRefrences;
    engine::Ref<engine::Image> m_AvatarLeft;
    engine::Ref<engine::Image> m_AvatarRight;
    float m_DialogueStartDelay = 3.0f;
    bool m_TimeActivatedDialogue = false;
    float m_TextWriteTimePerChar = 0.2f;
    bool m_EnableInput = true;
    bool m_PlayAtLevelEnd = false;

    bool m_DialogueCompleted = false;
    float m_CurrentTimeDelay = 0.0f;
    std::unique_ptr<UI_TochControlls> m_TouchControls;
    std::int32_t m_ChoiceIndex = 0;
    float m_TextWriterTimer = 0.0f;
    std::int32_t m_TextWriterCharIndex = 0;
    bool m_EnableTextWriter = false;
    std::string m_TextWriter_TextToWrite;

    // Byte offset in the sentence after each visible character (markup tags ride with the
    // character after them), so the typewriter never splits a UTF-8 sequence or a tag.
    std::vector<std::size_t> m_characterEnds;
    bool m_subscribed = false;
    bool m_blocking = false;      // this trigger holds the board's "dialogue" hold
    bool m_submitHandler = false;
    // Started by its own timer: reads itself out and ends when the hero moves.
    bool m_selfStarted = false;
    bool m_levelEnded = false;                  // a closing dialogue told after the level's end
    bool m_startsByItself = false;              // m_TimeActivatedDialogue as the level set it
    float m_shownFor = 0.0f;                    // seconds the current sentence has stood whole
    engine::Ref<engine::GameObject> m_heroTile;  // under the hero when the dialogue opened
    engine::Ref<engine::GameObject> m_hero;
};
