#pragma once
// Marks where the hero begins a level; the start camera placement sits on the same object.
// Placing and equipping the hero come with the player spawn.
#include "engine/core/Component.h"

class PlayerStart : public engine::Component {
public:
    template <class F>
    void Fields(F&) {}
};
