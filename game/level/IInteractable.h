#pragma once
// A level object that answers a tap (signs, pickups) without taking it: what lies behind it
// is tapped too.
#include "game/board/ITappable.h"

class IInteractable : public ITappable {
public:
    virtual void Interact() = 0;
    bool Tap() final {
        Interact();
        return false;
    }
};
