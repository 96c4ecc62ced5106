/*
 * Turns changes of touch-screen controls into started, performed and canceled notifications.
 * AddBinding parses interaction text once into per-binding state; after Enable registers the
 * action with the Touchscreen service, OnControlChanged, OnInitialStateCheck and OnTimers lead
 * into Process or Canceled, which move the one phase shared by the action's bindings and report
 * through Notify. A handler may disable or destroy the action, so code that goes on after a
 * notification first checks its own copy of m_alive and only then m_device. Values are not stored:
 * reads go to the device through the binding that notified last.
 */
#include "engine/input/InputAction.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/Touchscreen.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

// A control counts as released at 3/4 of its press point, as on a gamepad trigger.
constexpr float kReleaseFraction = 0.75f;
// Input times are sums of float frame lengths: allow for their rounding.
constexpr double kTimeSlack = 1e-5;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal walks b for as many characters
    // as a has and would run past a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower accepts only unsigned char values and EOF, so a negative plain char,
               // as in UTF-8 text, has to be cast.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The result is a view into the caller's text and lives no longer than it; blank text gives an
// empty view.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The text must be a number from end to end: "0.5" passes, while "0.5s" fails because stof stops
// after three of its four characters. Infinity and NaN are refused too.
float ParseNumber(std::string_view text, std::string_view what) {
    std::string s(Trim(text));
    std::size_t used = 0;
    float value = 0;
    try {
        value = std::stof(s, &used);
    } catch (const std::exception&) {
        // Text without a number and a number outside float's range both throw; either way the
        // check below reports them with the parameter's name.
        used = 0;
    }
    if (used == 0 || used != s.size() || !std::isfinite(value))
        throw std::invalid_argument(fmt::format("parameter '{}' is not a number ('{}')", Printable(what), Printable(s)));
    return value;
}

// A control added to the enum counts as a float until it is listed here, which decides the
// ReadValue type that ReadControl accepts.
bool IsVector(TouchControl c) { return c == TouchControl::Position || c == TouchControl::StartPosition; }

const char* ControlName(TouchControl c) {
    switch (c) {
        case TouchControl::Position: return "position";
        case TouchControl::StartPosition: return "startPosition";
        case TouchControl::Press: return "press";
        case TouchControl::Tap: return "tap";
    }
    return "?";
}

// Being noreturn, it serves as a guard in ReadControl: whatever follows the call deals with a
// control of the right kind.
[[noreturn]] void WrongValueType(const InputAction& action, TouchControl control, const char* asked) {
    throw std::invalid_argument(fmt::format(
        "Cannot read value of type '{}' from control '<Touchscreen>/{}' bound to action '{}' (the control's value is a '{}')",
        asked, ControlName(control), action.fullName(), IsVector(control) ? "Vector2" : "float"));
}

}  // namespace

// ParseType in the asset reader compares the file's text with these names, so changing one changes
// which files load.
const char* ToString(InputActionType type) {
    switch (type) {
        case InputActionType::Value: return "Value";
        case InputActionType::Button: return "Button";
        case InputActionType::PassThrough: return "PassThrough";
    }
    return "?";
}

const char* ToString(InputActionPhase phase) {
    switch (phase) {
        case InputActionPhase::Disabled: return "Disabled";
        case InputActionPhase::Waiting: return "Waiting";
        case InputActionPhase::Started: return "Started";
        case InputActionPhase::Performed: return "Performed";
        case InputActionPhase::Canceled: return "Canceled";
    }
    return "?";
}

// --- handler lists

bool InputActionEvent::Remove(const Handler& handler) {
    // Searching from the newest entry means that a handler added twice loses its later
    // registration and the earlier one keeps its place in the call order.
    for (auto it = m_handlers.rbegin(); it != m_handlers.rend(); ++it) {
        if (*it == handler) {
            // A reverse iterator's base() lies one element past the one it refers to, so it is
            // advanced first: for the last handler this gives end() - 1.
            m_handlers.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

// --- context

const std::string& CallbackContext::interaction() const {
    // The function returns a reference, so the empty result must be an object that outlives the
    // call.
    static const std::string none;
    for (auto& b : m_action->m_bindings)
        if (b.index == m_binding) return b.interactionName;
    return none;
}

// The value is fetched when asked for, not when the context was made. A context kept after its
// callback would report a later value, and it must not be read once its action is destroyed.
template <> float CallbackContext::ReadValue<float>() const { return m_action->ReadControl<float>(m_binding); }

template <> glm::vec2 CallbackContext::ReadValue<glm::vec2>() const { return m_action->ReadControl<glm::vec2>(m_binding); }

// The threshold is a fixed 0.5, independent of the binding's pressPoint. It works on actuation, so
// position controls can be asked as well without a type error.
bool CallbackContext::ReadValueAsButton() const {
    TouchControl c = m_action->DrivingControl(m_binding);
    return m_action->m_device && m_action->m_device->Actuation(c) >= 0.5f;
}

// --- action

InputAction::InputAction(InputActionMap& map, Definition definition)
    : m_map(&map), m_def(std::move(definition)), m_alive(std::make_shared<bool>(true)) {}

// Callers further up the stack may be in the middle of a notification; their copies of m_alive
// share this flag and tell them to leave without touching a member.
InputAction::~InputAction() {
    *m_alive = false;
    // Unregisters directly instead of through Disable, so no canceled handler runs during
    // destruction.
    if (m_device) m_device->Unregister(*this);
}

std::string InputAction::fullName() const { return m_map->name() + "/" + m_def.name; }

// Returns copies in the order of m_bindings; a position in this list is not the index into the
// map's array.
std::vector<InputBinding> InputAction::bindings() const {
    std::vector<InputBinding> out;
    for (auto& b : m_bindings) out.push_back(m_map->bindings()[static_cast<std::size_t>(b.index)]);
    return out;
}

// Parses text such as "Tap(duration=0.3)" on top of the BindingState defaults. The state is
// appended only at the end, so a throw leaves the action's bindings as they were.
void InputAction::AddBinding(int index, TouchControl control, const std::string& bindingInteractions) {
    BindingState b{index, control};
    std::string interactions = bindingInteractions;
    if (!Trim(m_def.interactions).empty()) {
        if (!Trim(interactions).empty())
            throw std::invalid_argument("interactions on both the binding and its action are not supported");
        interactions = m_def.interactions;
    }
    std::string_view text = Trim(interactions);
    if (!text.empty()) {
        // For "Tap(duration=0.3)" open is 3, close is 16, rest is empty and params becomes the 12
        // characters between them. Without a '(' both positions are npos and rest is empty again.
        auto open = text.find('(');
        auto close = open == std::string_view::npos ? open : text.find(')', open);
        std::string_view rest = close == std::string_view::npos ? text.substr(std::min(open, text.size()))
                                                                : text.substr(close + 1);
        // Only a comma outside the parentheses separates interactions: "Press,Tap" is refused,
        // "Press(pressPoint=0.6,behavior=2)" is not. This comes before the next check, which would
        // call "Tap(duration=0.3),Press" malformed.
        if (text.substr(0, open).find(',') != std::string_view::npos || Trim(rest).starts_with(','))
            throw std::invalid_argument(fmt::format("more than one interaction ('{}') is not supported", Printable(text)));
        // Catches a '(' that is never closed and text after the ')'. A lone ')' stays in the name
        // and fails there as unknown.
        if (open != std::string_view::npos && (close == std::string_view::npos || !Trim(rest).empty()))
            throw std::invalid_argument(fmt::format("malformed parameter list in '{}'", Printable(text)));
        std::string_view name = Trim(text.substr(0, open));
        std::string_view params;
        if (open != std::string_view::npos) params = text.substr(open + 1, close - open - 1);
        // The stored name has one fixed spelling whatever the case in the file, so handlers can
        // compare interaction() exactly.
        if (EqualsIgnoreCase(name, "Press")) {
            b.interaction = Interaction::Press;
            b.interactionName = "Press";
        } else if (EqualsIgnoreCase(name, "Tap")) {
            b.interaction = Interaction::Tap;
            b.interactionName = "Tap";
        } else {
            throw std::invalid_argument(fmt::format("unknown interaction '{}'", Printable(name)));
        }
        // Each round takes one item off the front. A trailing comma is accepted because blank text
        // ends the loop, but an empty item before another entry throws for its missing '='.
        while (!Trim(params).empty()) {
            auto comma = params.find(',');
            std::string_view item = Trim(params.substr(0, comma));
            params = comma == std::string_view::npos ? std::string_view{} : params.substr(comma + 1);
            auto eq = item.find('=');
            if (eq == std::string_view::npos)
                throw std::invalid_argument(fmt::format("parameter '{}' has no value", Printable(item)));
            std::string_view key = Trim(item.substr(0, eq));
            float value = ParseNumber(item.substr(eq + 1), key);
            // A failed condition falls through to the last else, so an unknown key, a key of the
            // other interaction and a bad value (behavior=1.5, duration=0) share one error.
            // pressPoint must be above zero, or an untouched control would count as pressed.
            if (EqualsIgnoreCase(key, "pressPoint") && value > 0)
                b.pressPoint = value;
            else if (b.interaction == Interaction::Press && EqualsIgnoreCase(key, "behavior") && value >= 0 && value <= 2 &&
                     value == std::floor(value))
                b.pressBehavior = static_cast<int>(value);
            else if (b.interaction == Interaction::Tap && EqualsIgnoreCase(key, "duration") && value > 0)
                b.duration = value;
            else
                throw std::invalid_argument(
                    fmt::format("parameter '{}={}' does not fit interaction '{}'", Printable(key), value, b.interactionName));
        }
    }
    // Appending can move the elements, so it must not happen while Process holds a reference to
    // one of them.
    m_bindings.push_back(std::move(b));
}

// Repeated calls do nothing, since a set m_device is what marks the action as enabled. No
// notification is sent from here.
void InputAction::Enable() {
    if (m_device) return;
    m_device = &Engine::Current().GetService<Touchscreen>();
    m_device->Register(*this);
    m_phase = InputActionPhase::Waiting;
    // Asks for OnInitialStateCheck, which picks up a control that is already actuated at this
    // moment. Value actions get it by default, other types only when their definition says so.
    m_pendingInitialCheck = m_def.type == InputActionType::Value || m_def.initialStateCheck;
}

void InputAction::Disable() {
    if (!m_device) return;
    if (m_phase == InputActionPhase::Started || m_phase == InputActionPhase::Performed) {
        double now = Engine::Current().time().realtimeSinceStartup;
        auto alive = m_alive;
        // Sent while m_device is still set, so handlers can read the control's value; after
        // detaching, reads give zero.
        Canceled(m_lastBinding, now);
        if (!*alive || !m_device) return;   // a handler destroyed or disabled the action
    }
    m_device->Unregister(*this);
    m_device = nullptr;
    m_phase = InputActionPhase::Disabled;
    m_pendingInitialCheck = false;
    // Left true, waitingForRelease would make a Press binding ignore the first press after
    // re-enabling, and an old timeout could cancel whatever the action had started by then.
    for (auto& b : m_bindings) {
        b.waitingForRelease = false;
        b.timeout = -1;
    }
}

bool InputAction::IsPressed() const {
    return m_device && !m_bindings.empty() && m_device->Actuation(DrivingControl(m_lastBinding)) >= 0.5f;
}

// Looks up by index into the map's bindings, not by position in m_bindings. The initial -1 matches
// none and gives the first binding's control; the Position for an action without bindings is only
// a filler, which ReadControl avoids by testing for that first.
TouchControl InputAction::DrivingControl(int binding) const {
    for (auto& b : m_bindings)
        if (b.index == binding) return b.control;
    return m_bindings.empty() ? TouchControl::Position : m_bindings.front().control;
}

template <> float InputAction::ReadValue<float>() const { return ReadControl<float>(m_lastBinding); }

template <> glm::vec2 InputAction::ReadValue<glm::vec2>() const { return ReadControl<glm::vec2>(m_lastBinding); }

// The type is checked before the device, so a wrong type throws even while the action is disabled.
// Only an action without bindings skips the check and gives zero.
template <> float InputAction::ReadControl<float>(int binding) const {
    if (m_bindings.empty()) return 0.0f;
    TouchControl c = DrivingControl(binding);
    if (IsVector(c)) WrongValueType(*this, c, "float");
    return m_device ? m_device->ReadFloat(c) : 0.0f;
}

template <> glm::vec2 InputAction::ReadControl<glm::vec2>(int binding) const {
    if (m_bindings.empty()) return glm::vec2(0.0f);
    TouchControl c = DrivingControl(binding);
    if (!IsVector(c)) WrongValueType(*this, c, "Vector2");
    return m_device ? m_device->ReadVector(c) : glm::vec2(0.0f);
}

// Asked for each change instead of being cached, so a new mask or device list on the asset applies
// from the next input on.
bool InputAction::BindingActive(const BindingState& b) const {
    return m_map->asset().BindingEnabled(m_map->bindings()[static_cast<std::size_t>(b.index)]);
}

void InputAction::OnControlChanged(TouchControl control, double time) {
    auto alive = m_alive;
    // Goes through all bindings because several may name the same control.
    for (std::size_t i = 0; i < m_bindings.size(); ++i) {
        if (m_bindings[i].control != control || !BindingActive(m_bindings[i])) continue;
        Process(m_bindings[i], time);
        if (!*alive || !m_device) return;
    }
}

void InputAction::OnInitialStateCheck(double time) {
    // Cleared before handlers run, so that one which disables and re-enables the action leaves its
    // new request standing.
    m_pendingInitialCheck = false;
    auto alive = m_alive;
    for (std::size_t i = 0; i < m_bindings.size(); ++i) {
        // Controls at rest are skipped; otherwise a PassThrough action would report a zero that
        // nobody entered.
        if (!BindingActive(m_bindings[i]) || m_device->Actuation(m_bindings[i].control) <= 0.0f) continue;
        Process(m_bindings[i], time);
        if (!*alive || !m_device) return;
    }
}

void InputAction::OnTimers(double now) {
    for (auto& b : m_bindings) {
        // A negative timeout means no timer. A tap started at 10.0 with the default duration runs
        // out just after 10.2; the slack matches the one in Process, so a release right at the
        // limit is not canceled here first.
        if (b.timeout < 0 || now <= b.timeout + kTimeSlack) continue;
        b.timeout = -1;
        if (m_phase == InputActionPhase::Started) {
            Canceled(b.index, now);
            return;   // the action is back to waiting (or gone); other timers wait a frame
        }
    }
}

float InputAction::Actuation(TouchControl control) const { return m_device->Actuation(control); }

// Advances one binding by one change. The actuation is compared with two levels, 0.5 and 0.375 for
// the default press point, so a held Press wavering around 0.45 is not released. Nothing touches b
// after a notifying call, because a handler may have destroyed it.
void InputAction::Process(BindingState& b, double time) {
    const float a = Actuation(b.control);
    const float press = b.pressPoint;
    const float release = b.pressPoint * kReleaseFraction;
    const bool waiting = m_phase == InputActionPhase::Waiting;
    switch (b.interaction) {
        case Interaction::None:
            switch (m_def.type) {
                case InputActionType::Value:
                    if (a > 0) Performed(b, time, true);
                    else Canceled(b.index, time);
                    break;
                case InputActionType::Button:
                    // Once performed, only zero ends a Button: the values 0.6, 0.3, 0.7, 0 give
                    // one performed and one canceled.
                    if (a >= press) {
                        if (m_phase != InputActionPhase::Performed) Performed(b, time, true);
                    } else if (a > 0) {
                        if (waiting) Started(b, time);
                    } else {
                        Canceled(b.index, time);
                    }
                    break;
                case InputActionType::PassThrough:
                    // With start false no started is reported, and the phase rests at Performed
                    // until the action is disabled.
                    Performed(b, time, true, false);
                    break;
            }
            break;
        case Interaction::Press:
            // The phase alone can't show that the press point was reached: with behavior 1 it is
            // Started both below and above it. There 0.2 starts, 0.6 only sets this flag, and 0.3
            // performs.
            if (b.waitingForRelease) {
                if (a > release) break;
                b.waitingForRelease = false;
                if (b.pressBehavior == 0) Canceled(b.index, time);
                else Performed(b, time, false);
            } else if (a >= press) {
                // Set before notifying, so that a handler which disables the action gets the flag
                // reset by Disable.
                b.waitingForRelease = true;
                if (b.pressBehavior == 1) Started(b, time);
                else Performed(b, time, true);
            } else if (a > 0 && waiting) {
                Started(b, time);
            } else if (a <= 0 && m_phase == InputActionPhase::Started) {
                // The control went back to zero without reaching the press point, so the start
                // ends in canceled.
                Canceled(b.index, time);
            }
            break;
        case Interaction::Tap:
            if (waiting && a >= press) {
                b.tapStart = time;
                b.timeout = time + b.duration;
                Started(b, time);
            } else if (m_phase == InputActionPhase::Started && a <= release) {
                b.timeout = -1;
                // With a start at 10.0 and a duration of 0.2, a release at 10.15 performs and one
                // at 10.25 cancels, even if OnTimers has not run in between.
                if (time - b.tapStart <= b.duration + kTimeSlack) Performed(b, time, false);
                else Canceled(b.index, time);
            }
            break;
    }
}

// Does nothing outside Waiting, so a second binding pressed while the first holds the action gives
// no second started.
void InputAction::Started(BindingState& b, double time) {
    if (m_phase != InputActionPhase::Waiting) return;
    m_phase = InputActionPhase::Started;
    m_startTime = time;
    Notify(started, InputActionPhase::Started, b.index, time);
}

void InputAction::Performed(BindingState& b, double time, bool stay, bool start) {
    if (start && m_phase == InputActionPhase::Waiting) {
        auto alive = m_alive;
        Started(b, time);
        // The started handlers may have destroyed the action, disabled it, or disabled and
        // re-enabled it; the phase test catches the last case, where performed must not follow.
        if (!*alive || !m_device || m_phase != InputActionPhase::Started) return;
    }
    m_phase = InputActionPhase::Performed;
    if (!Notify(performed, InputActionPhase::Performed, b.index, time)) return;
    // Only a phase that is still Performed is reset, so a state brought about by a handler stays.
    if (!stay && m_phase == InputActionPhase::Performed) m_phase = InputActionPhase::Waiting;
}

void InputAction::Canceled(int binding, double time) {
    if (m_phase != InputActionPhase::Started && m_phase != InputActionPhase::Performed) return;
    // The phase reads Canceled while handlers run, so a handler that calls Disable does not
    // trigger a second canceled.
    m_phase = InputActionPhase::Canceled;
    if (!Notify(canceled, InputActionPhase::Canceled, binding, time)) return;
    if (m_phase == InputActionPhase::Canceled) m_phase = InputActionPhase::Waiting;
}

bool InputAction::Notify(InputActionEvent& event, InputActionPhase phase, int binding, double time) {
    // Recorded even without subscribers, so code that polls ReadValue or IsPressed follows the
    // right control.
    m_lastBinding = binding;
    CallbackContext context;
    context.m_action = this;
    context.m_phase = phase;
    context.m_time = time;
    context.m_startTime = m_startTime;
    context.m_binding = binding;
    // A handler may subscribe, unsubscribe, disable or even destroy the action.
    auto handlers = event.m_handlers;
    if (handlers.empty()) return true;
    auto alive = m_alive;
    // Built before the handlers run, because the log line below may be needed after one of them
    // destroyed the action.
    const std::string name = fullName();
    for (auto& handler : handlers) {
        if (!handler.IsReceiverAlive()) continue;
        try {
            handler(context);
        } catch (const std::exception& e) {
            // One failing handler does not keep the others from running; an exception not derived
            // from std::exception still passes through.
            Log::Error("{} while executing '{}' callbacks of '{}'", e.what(), ToString(phase), name);
        }
        // Destruction ends the round, since the context points to the action. After a mere disable
        // the remaining handlers are still called and only the result turns false.
        if (!*alive) return false;
    }
    return m_device != nullptr;
}

}  // namespace engine
