#pragma once
// The touch screen: the one input device. Backends and tests feed finger events; they are
// queued (from any thread) and applied in the frame loop's input phase
// (EarlyUpdate::InputEvents), where enabled actions bound to the changed controls report
// their phases. Positions are screen pixels, origin bottom-left, y up.
//
// The primary touch is the finger that went down while no other was down; it stays primary
// until lifted, and no other finger takes over until a new finger goes down on an empty
// screen. "position", "press" and "startPosition" follow it ("position" keeps the last value
// after the lift). "primaryTouch/tap" turns 1 when the primary touch lifts no later than
// tapTime (0.2 s) after it went down and no further than tapRadius (10 px) from where it went
// down; it returns to 0 at the start of the next input phase.
#include "engine/core/Engine.h"
#include "engine/input/InputAction.h"

#include <glm/vec2.hpp>

#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// Sees each finger before the touch controls do. A finger it captures on going down (one that
// lands on the user interface) is its own until lifted: the controls never hear of it.
class PointerFilter {
public:
    virtual ~PointerFilter() = default;
    virtual bool CapturePointer(int finger, glm::vec2 position) = 0;
    virtual void PointerMoved(int finger, glm::vec2 position) = 0;
    virtual void PointerReleased(int finger, glm::vec2 position) = 0;
};

class Touchscreen final : public Service {
public:
    explicit Touchscreen(Engine& engine);
    ~Touchscreen() override;

    void FingerDown(int id, glm::vec2 position);
    void FingerMove(int id, glm::vec2 position);
    void FingerUp(int id, glm::vec2 position);

    // The screen the touches land on, in pixels (the engine's Screen, which cameras read too).
    glm::ivec2 screenSize() const;
    void SetScreenSize(glm::ivec2 size);

    float tapTime() const { return m_tapTime; }
    float tapRadius() const { return m_tapRadius; }
    void SetTapTime(float seconds) { m_tapTime = seconds; }
    void SetTapRadius(float pixels) { m_tapRadius = pixels; }

    // Current control values (what bound actions read).
    glm::vec2 ReadVector(TouchControl control) const;
    float ReadFloat(TouchControl control) const;
    float Actuation(TouchControl control) const;   // vector length or |value|
    bool primaryTouchActive() const { return m_primary.has_value(); }
    std::size_t activeTouchCount() const { return m_fingers.size(); }

    // "<Touchscreen>/position", "<Touchscreen>/Press", "<Touchscreen>/primaryTouch/tap", ...
    // (case does not matter); nullopt for a path naming no control of the touch screen.
    static std::optional<TouchControl> ParseControlPath(std::string_view path);

    // Applies queued events now (what the input phase does each frame).
    void Update();

    // One filter at a time (the UI system); null removes it.
    void SetPointerFilter(PointerFilter* filter) { m_filter = filter; }
    bool IsCaptured(int finger) const;

private:
    friend class InputAction;
    enum class Kind { Down, Move, Up };
    struct Event {
        Kind kind;
        int id;
        glm::vec2 position;
    };
    struct Finger {
        int id;
        glm::vec2 position;
    };

    void Enqueue(Kind kind, int id, glm::vec2 position);
    void Apply(const Event& e, double time);
    void SetVector(glm::vec2& control, glm::vec2 value, TouchControl which, double time);
    void SetFloat(float& control, float value, TouchControl which, double time);
    void Changed(TouchControl control, double time);
    void Register(InputAction& action);
    void Unregister(InputAction& action);
    bool IsRegistered(const InputAction* action) const;
    // Calls f for each action registered when the walk began and still registered when its
    // turn comes (handlers register and unregister actions). The walk's copy of the list is
    // kept for the next frame, one per depth of nested walks, so walks allocate nothing.
    template <class F>
    void ForEachAction(F&& f) {
        if (m_walkDepth == m_walks.size()) m_walks.emplace_back();
        std::vector<InputAction*>& walk = m_walks[m_walkDepth++];
        walk.assign(m_actions.begin(), m_actions.end());
        struct Leave {
            std::size_t& depth;
            ~Leave() { --depth; }
        } leave{m_walkDepth};
        for (auto* action : walk)
            if (IsRegistered(action)) f(*action);
    }

    Engine& m_engine;
    mutable std::mutex m_queueMutex;
    std::vector<Event> m_queue;
    std::vector<Event> m_applying;   // the events of the frame being applied
    std::deque<std::vector<InputAction*>> m_walks;
    std::size_t m_walkDepth = 0;
    std::vector<Finger> m_fingers;
    std::optional<int> m_primary;
    double m_primaryStart = 0;
    float m_primaryTravel = 0;   // furthest the primary touch has been from where it went down
    glm::vec2 m_position{0.0f};
    glm::vec2 m_startPosition{0.0f};
    float m_press = 0;
    float m_tap = 0;
    float m_tapTime = 0.2f;
    float m_tapRadius = 10.0f;
    std::vector<InputAction*> m_actions;   // enabled actions, in the order they were enabled
    PointerFilter* m_filter = nullptr;
    std::vector<int> m_captured;           // fingers the filter took
};

}  // namespace engine
