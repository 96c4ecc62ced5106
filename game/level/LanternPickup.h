#pragma once
// Gives the hero who walks into it the soul lantern, and is gone for the rest of the scene.
#include "engine/core/Component.h"
#include "game/board/Position.h"

class LanternPickup : public engine::Component, public IPositionPart {
public:
    // Taken or not: a taken one is gone.
    void CapturePart(PositionWriter&) const override {}
    bool RestorePart(PositionReader&) override { return true; }

public:
    template <class F>
    void Fields(F&) {}

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};
