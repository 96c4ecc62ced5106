#pragma once
// Plays a sound when its user-interface element is clicked; the click itself goes on
// unchanged to whatever else handles it.
#include "engine/core/Component.h"
#include "engine/ui/UIHandlers.h"
#include "game/audio/AudioTag.h"

class ButtonAudioEvent : public engine::Component, public engine::IPointerClickHandler {
public:
    // Called by the user interface on a pointer click on this element.
    void OnPointerClick() override;

    template <class F>
    void Fields(F& f) {
        f("m_soundToPlay", m_soundToPlay);
        f("m_volume", m_volume);
    }

private:
    AudioTag m_soundToPlay = AudioTag::ButtonPress;
    float m_volume = 0.35f;
};
