#pragma once
// An input action: a named, typed input bound to touch-screen controls. While enabled it
// follows its controls and reports its phases through three notifications:
//   started    the input began (a finger went down on a Press or Tap binding),
//   performed  the interaction completed (a press reached its press point, a tap ended in time),
//   canceled   the input ended without, or after, completing (the finger was lifted).
// Handlers are engine::Delegates; removing compares (method, receiver), so a subscriber can
// unsubscribe with a freshly bound delegate. Notifications arrive on the main thread, in the
// frame loop's input phase (EarlyUpdate::InputEvents).
//
// Behaviour by action type when a binding has no interaction:
//   Value        started + performed on first actuation, performed on every change,
//                canceled when the control returns to zero.
//   Button       started + performed when the press point (0.5) is reached, canceled at zero.
//   PassThrough  performed on every change of the control, zero included; never started.
// Interactions on a binding (or the action) take over:
//   Press        behavior=0 (default): started + performed on press, canceled on release;
//                behavior=1: started on press, performed on release;
//                behavior=2: started + performed on press, performed again on release.
//   Tap          started on press; performed on a release within duration (0.2 s by default),
//                canceled when the duration runs out while the control is still held.
// Disabling an action that is started or performed cancels it (canceled is reported).
#include "engine/core/Delegate.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputAction;
class InputActionMap;
class Touchscreen;

enum class InputActionType { Value, Button, PassThrough };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

const char* ToString(InputActionType type);
const char* ToString(InputActionPhase phase);

// The controls of the touch screen that bindings can name. Press, position and start position
// follow the primary touch; tap is 1 on the frame its touch completes a tap.
enum class TouchControl { Position, StartPosition, Press, Tap };

// One entry of a map's "bindings" array, as authored.
struct InputBinding {
    std::string name;
    std::string id;
    std::string path;
    std::string interactions;
    std::string processors;
    std::string groups;
    std::string action;
    bool isComposite = false;
    bool isPartOfComposite = false;
};

// The engine's description of one action notification.
class CallbackContext {
public:
    InputAction& action() const { return *m_action; }
    InputActionPhase phase() const { return m_phase; }
    bool started() const { return m_phase == InputActionPhase::Started; }
    bool performed() const { return m_phase == InputActionPhase::Performed; }
    bool canceled() const { return m_phase == InputActionPhase::Canceled; }
    double time() const { return m_time; }            // real time of the input
    double startTime() const { return m_startTime; }  // real time the action started
    double duration() const { return m_time - m_startTime; }
    // The interaction that drove the notification ("Press", "Tap"), empty for none.
    const std::string& interaction() const;
    // The driving control's value at the moment of the notification.
    template <class T> T ReadValue() const;
    bool ReadValueAsButton() const;

private:
    friend class InputAction;
    InputAction* m_action = nullptr;
    InputActionPhase m_phase = InputActionPhase::Waiting;
    double m_time = 0;
    double m_startTime = 0;
    int m_binding = -1;
};

// The handler list behind started / performed / canceled.
class InputActionEvent {
public:
    using Handler = Delegate<void(const CallbackContext&)>;
    void Add(Handler handler) { m_handlers.push_back(std::move(handler)); }
    // Removes the most recently added equal handler; false if there is none.
    bool Remove(const Handler& handler);
    InputActionEvent& operator+=(Handler handler) { Add(std::move(handler)); return *this; }
    InputActionEvent& operator-=(const Handler& handler) { Remove(handler); return *this; }
    std::size_t size() const { return m_handlers.size(); }

private:
    friend class InputAction;
    std::vector<Handler> m_handlers;
};

class InputAction {
public:
    struct Definition {
        std::string name;
        std::string id;
        InputActionType type = InputActionType::Value;
        std::string expectedControlType;
        std::string processors;
        std::string interactions;
        bool initialStateCheck = false;
    };

    InputAction(InputActionMap& map, Definition definition);
    ~InputAction();
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return m_def.name; }
    const std::string& id() const { return m_def.id; }
    InputActionType type() const { return m_def.type; }
    const std::string& expectedControlType() const { return m_def.expectedControlType; }
    const std::string& processors() const { return m_def.processors; }
    const std::string& interactions() const { return m_def.interactions; }
    bool initialStateCheck() const { return m_def.initialStateCheck; }
    InputActionMap& actionMap() const { return *m_map; }
    // "Map/Action", as error messages and logs name it.
    std::string fullName() const;
    std::vector<InputBinding> bindings() const;

    void Enable();
    void Disable();
    bool enabled() const { return m_device != nullptr; }
    InputActionPhase phase() const { return m_phase; }
    bool IsPressed() const;

    // The current value of the control that last drove the action (the first bound control
    // before any has). Zero while the action is disabled. T is float or glm::vec2; reading a
    // position as float or a button as a vector throws std::invalid_argument.
    template <class T> T ReadValue() const;

    InputActionEvent started;
    InputActionEvent performed;
    InputActionEvent canceled;

private:
    friend class InputActionMap;
    friend class Touchscreen;
    friend class CallbackContext;

    enum class Interaction { None, Press, Tap };
    struct BindingState {
        int index;                 // into the map's bindings
        TouchControl control;
        Interaction interaction = Interaction::None;
        std::string interactionName;
        int pressBehavior = 0;
        float pressPoint = 0.5f;
        float duration = 0.2f;
        bool waitingForRelease = false;
        double tapStart = 0;
        double timeout = -1;       // real time at which a started tap gives up
    };

    // Called by the map while bindings are resolved; throws std::invalid_argument naming the
    // fault in an interaction string.
    void AddBinding(int index, TouchControl control, const std::string& interactions);
    // Called by the touch screen.
    void OnControlChanged(TouchControl control, double time);
    void OnInitialStateCheck(double time);
    void OnTimers(double now);
    void DetachDevice() { m_device = nullptr; }

    void Process(BindingState& b, double time);
    void Started(BindingState& b, double time);
    // From waiting, start reports started first; stay keeps the action performed until canceled.
    void Performed(BindingState& b, double time, bool stay, bool start = true);
    void Canceled(int binding, double time);
    // False when a handler disabled or destroyed the action.
    bool Notify(InputActionEvent& event, InputActionPhase phase, int binding, double time);
    float Actuation(TouchControl control) const;
    // The value of the binding's control (the first binding's for -1); zero while disabled.
    template <class T> T ReadControl(int binding) const;
    TouchControl DrivingControl(int binding) const;
    bool BindingActive(const BindingState& b) const;

    InputActionMap* m_map;
    Definition m_def;
    std::vector<BindingState> m_bindings;
    Touchscreen* m_device = nullptr;
    InputActionPhase m_phase = InputActionPhase::Disabled;
    double m_startTime = 0;
    int m_lastBinding = -1;
    bool m_pendingInitialCheck = false;
    std::shared_ptr<bool> m_alive;   // false once destroyed; handlers may destroy the action
};

template <> float InputAction::ReadValue<float>() const;
template <> glm::vec2 InputAction::ReadValue<glm::vec2>() const;
template <> float CallbackContext::ReadValue<float>() const;
template <> glm::vec2 CallbackContext::ReadValue<glm::vec2>() const;
template <> float InputAction::ReadControl<float>(int) const;
template <> glm::vec2 InputAction::ReadControl<glm::vec2>(int) const;

}  // namespace engine
