#pragma once
// Gives the hero who walks into it the soul lantern, and is gone for the rest of the scene.
#include "engine/core/Component.h"

class LanternPickup : public engine::Component {
public:
    template <class F>
    void Fields(F&) {}

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};
