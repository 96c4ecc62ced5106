#pragma once
// A level object that answers a tap (signs, pickups). The input manager calls Interact() on
// every tapped object that carries one.

class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual void Interact() = 0;
};
