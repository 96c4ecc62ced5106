#pragma once
// A panel that shows a message: its text can be replaced, and it hides itself after the
// message's display time (when that is above 0) or when tapped, since the whole panel is a
// button.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <string>

class MessageBox : public engine::Component {
public:
    std::string MessageText() const;
    // An empty text changes nothing.
    void SetMessageText(const std::string& text);
    float MessageDuration() const { return m_duration; }
    // Above 0: the box hides after that many seconds of game time. 0 or less (-1): it stays up
    // until tapped. A new duration does not cancel a wait already running.
    void SetMessageDuration(float duration);

    void OnCloseButtonClicked();

    template <class F>
    void Fields(F&) {}

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Go();

    engine::Ref<engine::Button> m_closeButton;
    engine::Ref<engine::Text> m_text;
    float m_duration = 0.0f;
};
