/*
 * Hides a message panel when its time runs out or it is tapped; both ways end in deactivating the
 * object, and the click listener is added on enable and removed on disable, so a box shown again
 * answers a tap once.
 */
#include "game/narrative/MessageBox.h"

namespace {
using Click = engine::UIEvent<>::Handler;
}

void MessageBox::Awake() {
    m_text = GetComponentInChildren<engine::Text>(true);
    m_closeButton = GetComponent<engine::Button>();
}

void MessageBox::OnEnable() {
    if (m_closeButton) m_closeButton->onClick().AddListener(Click::Bind<&MessageBox::OnCloseButtonClicked>(this));
}

void MessageBox::OnDisable() {
    if (m_closeButton) m_closeButton->onClick().RemoveListener(Click::Bind<&MessageBox::OnCloseButtonClicked>(this));
}

// Gives an empty string when the box has no text child, the same as for an empty message.
std::string MessageBox::MessageText() const { return m_text ? m_text->text() : std::string(); }

void MessageBox::SetMessageText(const std::string& text) {
    if (!text.empty() && m_text) m_text->SetText(text);
}

void MessageBox::SetMessageDuration(float duration) {
    m_duration = duration;
    if (duration > 0.0f) StartCoroutine(Go());
}

void MessageBox::OnCloseButtonClicked() {
    StopAllCoroutines();
    gameObject().SetActive(false);
}

engine::Routine MessageBox::Go() {
    const float wait = m_duration;
    co_await engine::Seconds{wait};
    gameObject().SetActive(false);   // ends every wait still running on the box
}
