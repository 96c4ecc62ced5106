/*
 * Turns queued finger events into control values and passes each change to the registered actions.
 * Backend calls only append to a locked queue; Update, run by the engine loop's input phase, takes
 * the whole batch and applies it in order. An event of a captured finger goes to the pointer
 * filter, any other updates the finger list and, for the primary finger, the controls. The setters
 * store a value and call the actions at once, so their order is the order handlers see.
 */
#include "engine/input/Touchscreen.h"

#include "engine/input/InputActionMap.h"
#include "engine/render/Screen.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

Touchscreen::Touchscreen(Engine& engine) : m_engine(engine) {
    PlayerLoopSystem record;
    record.type = TypeId::Of<Touchscreen>();
    record.updateDelegate = Delegate<void()>::Bind<&Touchscreen::Update>(this);
    m_engine.AddSystem(TypeId::Of<PlayerLoop::EarlyUpdate::InputEvents>(), std::move(record));
}

// Services live as long as their engine, so the record is never taken out again.
Touchscreen::~Touchscreen() {
    for (auto* action : m_actions) action->DetachDevice();
}

glm::ivec2 Touchscreen::screenSize() const {
    auto& screen = m_engine.GetService<Screen>();
    return {screen.width(), screen.height()};
}

void Touchscreen::SetScreenSize(glm::ivec2 size) { m_engine.GetService<Screen>().SetSize(size.x, size.y); }

void Touchscreen::FingerDown(int id, glm::vec2 position) { Enqueue(Kind::Down, id, position); }
void Touchscreen::FingerMove(int id, glm::vec2 position) { Enqueue(Kind::Move, id, position); }
void Touchscreen::FingerUp(int id, glm::vec2 position) { Enqueue(Kind::Up, id, position); }

void Touchscreen::Enqueue(Kind kind, int id, glm::vec2 position) {
    std::lock_guard lock(m_queueMutex);
    m_queue.push_back(Event{kind, id, position});
}

std::optional<TouchControl> Touchscreen::ParseControlPath(std::string_view path) {
    constexpr std::string_view device = "<Touchscreen>/";
    if (path.size() <= device.size() || !InputNameMatches(path.substr(0, device.size()), device)) return std::nullopt;
    std::string_view control = path.substr(device.size());
    static constexpr std::pair<std::string_view, TouchControl> kControls[] = {
        {"position", TouchControl::Position},
        {"press", TouchControl::Press},
        {"primaryTouch/position", TouchControl::Position},
        {"primaryTouch/press", TouchControl::Press},
        {"primaryTouch/startPosition", TouchControl::StartPosition},
        {"primaryTouch/tap", TouchControl::Tap},
    };
    for (auto& [name, value] : kControls)
        if (InputNameMatches(control, name)) return value;
    return std::nullopt;
}

glm::vec2 Touchscreen::ReadVector(TouchControl control) const {
    return control == TouchControl::StartPosition ? m_startPosition : m_position;
}

float Touchscreen::ReadFloat(TouchControl control) const { return control == TouchControl::Tap ? m_tap : m_press; }

float Touchscreen::Actuation(TouchControl control) const {
    switch (control) {
        case TouchControl::Position:
        case TouchControl::StartPosition: return glm::length(ReadVector(control));
        case TouchControl::Press:
        case TouchControl::Tap: return std::abs(ReadFloat(control));
    }
    return 0;
}

void Touchscreen::Update() {
    const double now = m_engine.time().realtimeSinceStartup;
    // The tap falls back to 0 before new events are applied, so it lasts until the next Update and
    // a later tap is again a change from 0 to 1.
    SetFloat(m_tap, 0.0f, TouchControl::Tap, now);
    ForEachAction([&](InputAction& action) {
        if (action.m_pendingInitialCheck) action.OnInitialStateCheck(now);
    });
    {
        // The lock covers the swap alone: handlers run without it, so one that feeds a finger
        // event can take it again.
        std::lock_guard lock(m_queueMutex);
        m_applying.swap(m_queue);   // both keep their capacity from frame to frame
    }
    // Events fed by a handler below wait for the next frame.
    for (auto& e : m_applying) Apply(e, now);
    m_applying.clear();
    ForEachAction([&](InputAction& action) { action.OnTimers(now); });
}

bool Touchscreen::IsCaptured(int finger) const {
    return std::find(m_captured.begin(), m_captured.end(), finger) != m_captured.end();
}

void Touchscreen::Apply(const Event& e, double time) {
    if (IsCaptured(e.id)) {
        // The finger is dropped before the filter hears of the lift, so IsCaptured is already
        // false inside PointerReleased. If the filter has been removed, the finger still stays
        // hidden from the controls until it lifts.
        if (e.kind == Kind::Up) m_captured.erase(std::find(m_captured.begin(), m_captured.end(), e.id));
        if (!m_filter) return;
        if (e.kind == Kind::Up) m_filter->PointerReleased(e.id, e.position);
        else m_filter->PointerMoved(e.id, e.position);
        return;
    }
    auto finger = std::find_if(m_fingers.begin(), m_fingers.end(), [&](const Finger& f) { return f.id == e.id; });
    const bool isPrimary = m_primary && *m_primary == e.id;
    switch (e.kind) {
        case Kind::Down:
            if (finger != m_fingers.end()) {   // a repeated down is a move
                Apply(Event{Kind::Move, e.id, e.position}, time);
                return;
            }
            // Asked before the finger is listed: a captured finger does not count in m_fingers, so
            // the next one can still become primary.
            if (m_filter && m_filter->CapturePointer(e.id, e.position)) {
                m_captured.push_back(e.id);
                return;
            }
            m_fingers.push_back(Finger{e.id, e.position});
            if (m_fingers.size() == 1) {
                m_primary = e.id;
                // The time is that of the Update applying the event, so a down and a lift in one
                // batch last 0 s.
                m_primaryStart = time;
                m_primaryTravel = 0;
                // Positions are set before the press, so a handler of the press reads where this
                // touch landed.
                SetVector(m_startPosition, e.position, TouchControl::StartPosition, time);
                SetVector(m_position, e.position, TouchControl::Position, time);
                SetFloat(m_press, 1.0f, TouchControl::Press, time);
            }
            return;
        case Kind::Move:
            if (finger == m_fingers.end()) return;
            finger->position = e.position;
            if (isPrimary) {
                // The furthest distance is kept, not the last: a finger that moves 15 px away and
                // comes back fails the default 10 px radius.
                m_primaryTravel = std::max(m_primaryTravel, glm::distance(e.position, m_startPosition));
                SetVector(m_position, e.position, TouchControl::Position, time);
            }
            return;
        case Kind::Up:
            if (finger == m_fingers.end()) return;
            m_fingers.erase(finger);
            if (!isPrimary) return;
            // Other fingers may still be down; none is promoted, as m_primary is set only when a
            // finger lands with the list empty.
            m_primary.reset();
            m_primaryTravel = std::max(m_primaryTravel, glm::distance(e.position, m_startPosition));
            SetVector(m_position, e.position, TouchControl::Position, time);
            // The press falls before the tap rises, so tap handlers read a press of 0. With the
            // default 0.2 s, down at 1.0 and lift at 1.2 can be a tap, a lift at 1.25 cannot.
            SetFloat(m_press, 0.0f, TouchControl::Press, time);
            // Frame times are sums of float frame lengths: allow for their rounding.
            if (time - m_primaryStart <= m_tapTime + 1e-5 && m_primaryTravel <= m_tapRadius)
                SetFloat(m_tap, 1.0f, TouchControl::Tap, time);
            return;
    }
}

void Touchscreen::SetVector(glm::vec2& control, glm::vec2 value, TouchControl which, double time) {
    // An equal value is not reported: a touch landing exactly where the last one ended changes the
    // press but not the position.
    if (control == value) return;
    control = value;
    Changed(which, time);
}

void Touchscreen::SetFloat(float& control, float value, TouchControl which, double time) {
    if (control == value) return;
    control = value;
    Changed(which, time);
}

void Touchscreen::Changed(TouchControl control, double time) {
    ForEachAction([&](InputAction& action) { action.OnControlChanged(control, time); });
}

void Touchscreen::Register(InputAction& action) {
    if (!IsRegistered(&action)) m_actions.push_back(&action);
}

void Touchscreen::Unregister(InputAction& action) {
    // A walk under way goes through its own copy and checks registration again, so it skips an
    // action erased here.
    m_actions.erase(std::remove(m_actions.begin(), m_actions.end(), &action), m_actions.end());
}

bool Touchscreen::IsRegistered(const InputAction* action) const {
    return std::find(m_actions.begin(), m_actions.end(), action) != m_actions.end();
}

}  // namespace engine
