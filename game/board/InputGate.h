#pragma once
// Whether the hero may act on input now, as a set of named holds. Each writer takes and gives
// back its own hold (a turn is open, the hero's step is playing, the in-level menu is open, a
// dialogue is shown, a shot is flying, the hero is dead), so giving one back never opens the
// gate under another. The input manager only reads it. A hold belongs to the object that took
// it and lapses with it: a destroyed holder never keeps the gate shut.
//
// Two kinds of hold: waiting ones (turn, step) keep one touch in the input manager's buffer
// until they end; dropping ones (menu, dialogue, shot, death) drop touches and empty the buffer.
#include "engine/core/Object.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class InputHold : std::uint8_t { Turn, Step, Menu, Dialogue, Shot, Death };

// "turn", "step", "menu", "dialogue", "shot", "death".
std::string_view InputHoldName(InputHold hold);

class InputGate {
public:
    // Takes one hold of that kind for holder (a holder may take the same kind more than once
    // and then gives it back as often). A dropping hold empties the input buffer.
    void Hold(InputHold hold, const engine::Object* holder);
    // Takes the hold unless holder already has one of that kind (a state that is on or off).
    void HoldOnce(InputHold hold, const engine::Object* holder);
    // Gives back one hold of that kind taken by holder; does nothing when it holds none.
    void Release(InputHold hold, const engine::Object* holder);
    // Gives back every hold of that kind, whoever took it.
    void ReleaseAll(InputHold hold);
    // Forgets every hold (a new hero takes the board).
    void Clear();

    bool IsHeld(InputHold hold) const;
    // No hold at all: input is acted on at once.
    bool IsOpen() const;
    // Every live hold is of that kind (false when the gate is open).
    bool HeldOnlyBy(InputHold hold) const;
    // A dropping hold is held: input is dropped, not kept for later.
    bool Drops() const;
    // Rises each time a dropping hold is taken; a buffer filled before the value it has now is
    // to be emptied.
    std::uint64_t DropCount() const { return m_dropCount; }
    // The kinds held now, in the order of InputHold, by name (for logs and test failures).
    std::string Describe() const;

    static bool IsDropping(InputHold hold) { return hold >= InputHold::Menu; }

private:
    struct Entry {
        InputHold hold;
        engine::Ref<engine::Object> holder;
        bool anonymous;   // taken without a holder: lasts until given back
        bool Live() const { return anonymous || static_cast<bool>(holder); }
    };
    // The first hold of that kind taken by holder (by nobody, for a null holder).
    std::vector<Entry>::iterator Find(InputHold hold, const engine::Object* holder);

    std::vector<Entry> m_entries;
    std::uint64_t m_dropCount = 0;
};
