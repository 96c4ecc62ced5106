#pragma once
// The components one per-frame phase (FixedUpdate, Update or LateUpdate) calls, so a frame
// visits only what has work in it: a component joins when it starts and leaves when it is
// destroyed, or the first time its phase method turns out to be the empty one it inherited
// (a tile with no per-frame method costs nothing after its first frame).
//
// Calls go in scene order: the active scene's objects, then the persistent scene's, each
// object's components in the order they were attached. A pass calls only what was listed
// when it began, each only while it is enabled, started and not destroyed. Passes allocate
// nothing once the list has stopped growing.
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class Scene;

enum BehaviourPhase : int { FixedUpdatePhase, UpdatePhase, LateUpdatePhase, BehaviourPhaseCount };
constexpr std::uint8_t PhaseBit(int phase) { return static_cast<std::uint8_t>(1u << phase); }

// The PhaseBits a component type is known to inherit empty: a component of it has called the
// empty method. A type's methods are the same in every engine, so this is kept for the
// process; a level's ten thousand tiles then never join a list they would leave at once.
std::uint8_t InheritedPhasesOf(const std::type_info& type);
void LearnInheritedPhase(const std::type_info& type, std::uint8_t bits);

class BehaviourList {
public:
    explicit BehaviourList(BehaviourPhase phase) : m_phase(phase) {}
    BehaviourList(const BehaviourList&) = delete;
    BehaviourList& operator=(const BehaviourList&) = delete;
    ~BehaviourList();

    // Does nothing when c is listed already or is known to have no method for this phase.
    void Add(Component& c);
    void Remove(Component& c);   // does nothing when c is not listed
    // An object changed scenes: the order is worked out again before the next pass.
    void OrderChanged() { m_sorted = 0; }
    // Calls call(c) for each listed component that is due, in scene order; drops those whose
    // phase method turned out to be the inherited empty one.
    void Run(void (*call)(Component&), const Scene& active, const Scene& persistent);
    std::size_t size() const { return m_items.size() - m_holes; }

private:
    void Tidy(const Scene& persistent);

    BehaviourPhase m_phase;
    std::vector<Component*> m_items;     // nullptr: a hole left by Remove
    std::vector<Component*> m_running;   // the pass in progress (its capacity is kept)
    std::size_t m_holes = 0;
    std::size_t m_sorted = 0;   // the first m_sorted items are in scene order
};

}  // namespace engine
