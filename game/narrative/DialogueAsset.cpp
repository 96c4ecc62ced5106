/*
 * Reads a dialogue's entries forward through one shared position, whichever branch is asked for,
 * and checks them on loading. GetNextSentence relies on HasSentencesLeft to stay inside the list.
 */
#include "game/narrative/DialogueAsset.h"

#include <stdexcept>
#include <string>

bool DialogueAsset::HasSentencesLeft() const {
    return m_currentSentenceIndex < static_cast<std::int32_t>(m_LevelSentenceTexts.size());
}

DialogueAsset::DialogueSentence DialogueAsset::GetNextSentence(std::int32_t pTargetDialogueIndex) {
    while (HasSentencesLeft()) {
        // The position moves before the branch is compared, so skipped entries are used up too.
        // With branches 0, 1, 0 and position 1, asking for branch 0 skips entry 1, returns entry 2
        // and leaves the position at 3.
        const DialogueSentence& entry = m_LevelSentenceTexts[static_cast<std::size_t>(m_currentSentenceIndex++)];
        if (entry.DialogueIndex == pTargetDialogueIndex) return entry;
    }
    return {};
}

void DialogueAsset::OnLoaded() {
    for (std::size_t i = 0; i < m_LevelSentenceTexts.size(); ++i) {
        const DialogueSentence& entry = m_LevelSentenceTexts[i];
        const std::string where = "m_LevelSentenceTexts[" + std::to_string(i) + "]: ";
        if (entry.DialogueIndex != 0 && entry.DialogueIndex != 1)
            throw std::runtime_error(where + "DialogueIndex must be 0 or 1, not " + std::to_string(entry.DialogueIndex));
        if (entry.MultipleDialogueChoice) {
            if (entry.DialogueOptionsName.size() != 2)
                throw std::runtime_error(where + "a choice has exactly two DialogueOptionsName, not " +
                                         std::to_string(entry.DialogueOptionsName.size()));
        } else if (entry.DialogueText.empty()) {
            throw std::runtime_error(where + "a sentence needs a DialogueText");
        }
    }
}
