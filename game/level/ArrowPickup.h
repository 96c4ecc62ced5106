#pragma once
// Gives the hero who walks into it one arrow, and is gone for the rest of the scene.
#include "engine/core/Component.h"

class ArrowPickup : public engine::Component {
public:
    template <class F>
    void Fields(F&) {}

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};
