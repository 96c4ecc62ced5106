#pragma once
// Keeps the started routines of one engine and resumes each when what it waits for is due.
#include "engine/core/Routine.h"

#include <cstdint>
#include <vector>

namespace engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once until its first wait.
    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    void StopEverything();

    void ResumeFixedStep(std::uint64_t fixedStepCount);
    void ResumeFrame(std::uint64_t frameCount, double time);

    std::size_t Count() const;

private:
    struct Entry {
        std::uint64_t id;
        Routine::Handle root;
        const Component* owner;
        bool running = false;
        bool stopped = false;
    };
    template <class Due> void ResumeWhere(Due due);
    void Resume(std::size_t index, Routine::Handle leaf);
    void Compact();

    std::vector<Entry> m_entries;
    std::uint64_t m_nextId = 1;
    int m_depth = 0;   // nested resume passes (a routine stepping the engine from a tool)
};

}  // namespace engine
