#pragma once
// A lever that moves platforms. What the hero's taps and reach search need of it: the mark that
// the fiend may be sent here, and the tap. The switching itself (its own turn, the platforms,
// the hand pull on its tile) comes with the levers.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class PlayerController;

class Lever_Manager : public engine::Component {
public:
    // A tap on the lever; true when the tap was used.
    bool turnLever();
    void SetCanSendDevilCompanionTo(bool aCanSendTo) { canSendDevilCompanionTo = aCanSendTo; }

    // Written by the hero's reach search.
    bool canSendDevilCompanionTo = false;

    template <class F>
    void Fields(F&) {}

protected:
    void Start() override;

    engine::Ref<PlayerController> m_PlayerController;
};
