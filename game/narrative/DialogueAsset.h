#pragma once
// One dialogue of a level (asset menu "Narrative/Level Dialogue"): its entries in order and
// the read position. Each entry is a sentence spoken by a named speaker, or a choice between
// two options; an entry belongs to branch 0 (before any choice, and the first option's
// branch) or branch 1 (the second option's). Reading a branch skips and uses up the other
// branch's entries, so branches never join again.
//
//   {"type": "DialogueAsset", "fields": {"m_LevelSentenceTexts": [
//     {"Name": "The Hero", "DialogueText": "Where am I?", "Avatar": "assets/portraits/hero.json"},
//     {"MultipleDialogueChoice": true, "DialogueOptionsName": ["Go on", "Turn back"]},
//     {"Name": "The Fiend", "DialogueText": "Onwards!", "AvatarPosition": "Right", "DialogueIndex": 0},
//     {"Name": "The Fiend", "DialogueText": "Coward.", "AvatarPosition": "Right", "DialogueIndex": 1}]}}
//
// A load fails, naming the entry, for a choice without exactly two labels, a branch other than
// 0 or 1, or a sentence with an empty text.
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DialogueAsset : public engine::Object {
public:
    static constexpr std::string_view MenuName = "Narrative/Level Dialogue";
    static constexpr std::string_view DefaultName = "Level Dialogue";

    enum class AvatarPosition : std::int32_t { Left = 0, Right = 1 };

    struct DialogueSentence {
        std::string Name;
        std::string DialogueText;
        std::int32_t DialogueIndex = 0;
        engine::Ref<engine::Sprite> Avatar;
        DialogueAsset::AvatarPosition AvatarPosition = DialogueAsset::AvatarPosition::Left;
        bool MultipleDialogueChoice = false;
        std::vector<std::string> DialogueOptionsName;

        template <class F>
        void Fields(F& f) {
            f("Name", Name);
            f("DialogueText", DialogueText);
            f("DialogueIndex", DialogueIndex);
            f("Avatar", Avatar);
            f("AvatarPosition", AvatarPosition);
            f("MultipleDialogueChoice", MultipleDialogueChoice);
            f("DialogueOptionsName", DialogueOptionsName);
        }
    };

    bool HasSentencesLeft() const;
    // The next entry of the branch, past every entry of the other branch before it; an empty
    // record (no text, no choice) when the branch has no entry left.
    DialogueSentence GetNextSentence(std::int32_t pTargetDialogueIndex);

    std::int32_t currentSentenceIndex() const { return m_currentSentenceIndex; }
    const std::vector<DialogueSentence>& sentences() const { return m_LevelSentenceTexts; }
    // New entries are read from the first.
    void SetSentences(std::vector<DialogueSentence> sentences) {
        m_LevelSentenceTexts = std::move(sentences);
        m_currentSentenceIndex = 0;
    }
    // Back to the first entry, for a new visit of the level.
    void ResetReadPosition() { m_currentSentenceIndex = 0; }
    // Where a position had got to (clamped to the entries there are).
    void SetReadPosition(std::int32_t index) {
        m_currentSentenceIndex = index < 0 ? 0 : std::min(index, static_cast<std::int32_t>(m_LevelSentenceTexts.size()));
    }

    // The loader's check; throws std::runtime_error naming the entry.
    void OnLoaded();

    template <class F>
    void Fields(F& f) {
        f("m_LevelSentenceTexts", m_LevelSentenceTexts);
    }

private:
    std::vector<DialogueSentence> m_LevelSentenceTexts;
    std::int32_t m_currentSentenceIndex = 0;
};

template <>
struct engine::EnumNames<DialogueAsset::AvatarPosition> {
    using P = DialogueAsset::AvatarPosition;
    static constexpr std::pair<P, std::string_view> values[] = {{P::Left, "Left"}, {P::Right, "Right"}};
};
