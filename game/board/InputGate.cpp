/*
 * Keeps the holds on input as a flat list of entries, one for each hold taken, so the same kind
 * can be held by several objects or several times by one. Queries skip entries whose holder is
 * gone, and the next Hold sweeps those out. Dropping holds also raise a counter that readers
 * compare with the value they last saw.
 */
#include "game/board/InputGate.h"

#include <algorithm>

std::string_view InputHoldName(InputHold hold) {
    switch (hold) {
        case InputHold::Turn: return "turn";
        case InputHold::Step: return "step";
        case InputHold::Menu: return "menu";
        case InputHold::Dialogue: return "dialogue";
        case InputHold::Shot: return "shot";
        case InputHold::Death: return "death";
    }
    return "hold";
}

void InputGate::Hold(InputHold hold, const engine::Object* holder) {
    std::erase_if(m_entries, [](const Entry& e) { return !e.Live(); });
    // Whether the holder was null is stored apart, because a Ref to a destroyed object also reads
    // as empty and must lapse instead of lasting.
    m_entries.push_back({hold, engine::Ref<engine::Object>(const_cast<engine::Object*>(holder)), holder == nullptr});
    if (IsDropping(hold)) ++m_dropCount;
}

std::vector<InputGate::Entry>::iterator InputGate::Find(InputHold hold, const engine::Object* holder) {
    return std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        // A null holder matches only anonymous entries, never one whose holder has died.
        return e.hold == hold && (holder ? e.holder.get() == holder : e.anonymous);
    });
}

void InputGate::HoldOnce(InputHold hold, const engine::Object* holder) {
    if (Find(hold, holder) == m_entries.end()) Hold(hold, holder);
}

void InputGate::Release(InputHold hold, const engine::Object* holder) {
    // Erases one entry only, so a holder that took "turn" twice still holds it after one release.
    if (auto it = Find(hold, holder); it != m_entries.end()) m_entries.erase(it);
}

void InputGate::ReleaseAll(InputHold hold) {
    std::erase_if(m_entries, [&](const Entry& e) { return e.hold == hold; });
}

// The drop count is left alone, so it never falls and earlier values stay comparable.
void InputGate::Clear() { m_entries.clear(); }

bool InputGate::IsHeld(InputHold hold) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.hold == hold && e.Live(); });
}

bool InputGate::IsOpen() const {
    return std::none_of(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.Live(); });
}

bool InputGate::HeldOnlyBy(InputHold hold) const {
    // IsHeld comes first because all_of is true for an empty list, which would report an open gate
    // as held.
    return IsHeld(hold) &&
           std::all_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.hold == hold || !e.Live(); });
}

bool InputGate::Drops() const {
    return std::any_of(m_entries.begin(), m_entries.end(), [](const Entry& e) { return IsDropping(e.hold) && e.Live(); });
}

std::string InputGate::Describe() const {
    std::string text;
    for (InputHold hold : {InputHold::Turn, InputHold::Step, InputHold::Menu, InputHold::Dialogue, InputHold::Shot,
                           InputHold::Death}) {
        if (!IsHeld(hold)) continue;
        if (!text.empty()) text += ' ';
        text += InputHoldName(hold);
    }
    return text;
}
