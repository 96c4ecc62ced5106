#pragma once
// What the running program offers its game beyond the frame loop: a request to quit (the
// front end decides when to honour it), the notification sent once when the program is about
// to quit, vertical synchronisation and the target frame rate. The front end (the window, the
// headless runner) reads the last two and sends the notification; the engine only holds them.
#include "engine/core/Delegate.h"
#include "engine/core/Engine.h"

#include <vector>

namespace engine {

class Application : public Service {
public:
    using Handler = Delegate<void()>;

    explicit Application(Engine&) {}

    // 0: present frames as soon as they are done; 1: wait for the display's refresh.
    int vSyncCount() const { return m_vSyncCount; }
    void SetVSyncCount(int count) { m_vSyncCount = count < 0 ? 0 : count; }
    // Frames per second to keep to when not synchronised; -1 for as fast as possible.
    int targetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps <= 0 ? -1 : fps; }

    // Subscribing the same handler twice calls it twice; removing takes the last equal one.
    void AddQuitting(Handler handler) { m_quitting.push_back(std::move(handler)); }
    void RemoveQuitting(const Handler& handler);
    std::size_t quittingCount() const { return m_quitting.size(); }
    // Called by the front end once, before the scenes are torn down; later calls do nothing.
    void NotifyQuitting();
    bool hasQuit() const { return m_notified; }

    // Asked by the game (a quit button); the front end stops after the frame.
    void Quit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }

    static Application& Current() { return Engine::Current().GetService<Application>(); }

private:
    int m_vSyncCount = 1;
    int m_targetFrameRate = -1;
    bool m_quitRequested = false;
    bool m_notified = false;
    std::vector<Handler> m_quitting;
};

}  // namespace engine
