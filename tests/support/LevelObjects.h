#pragma once
// Helpers for the level objects' tests: a body the trigger volumes see, trigger boxes in a
// cell, and a recorder of any one kind of game event.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/events/EventDispatcher.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class Engine;
}

// The hero template's body: a box on his feet, 0.9 tall.
void AddBody(engine::GameObject& go);
// An object standing on the top of the tile in the cell, with a trigger box filling the cell
// above the tile (smaller than the cell, so that bodies beside it are not inside).
engine::GameObject& AddTriggerBox(engine::Engine& engine, std::string name, glm::ivec3 cell);

// Records every E delivered while it is enabled.
template <class E>
class EventLog : public engine::Component {
public:
    std::vector<E> events;
    void On(const E& e) { events.push_back(e); }
    std::size_t size() const { return events.size(); }

protected:
    using Handler = typename Quenvale::Events::EventDispatcher::template Action<E>;
    void OnEnable() override {
        Quenvale::Events::EventDispatcher::AddListener<E>(Handler::template Bind<&EventLog::On>(this));
    }
    void OnDisable() override {
        Quenvale::Events::EventDispatcher::RemoveListener<E>(Handler::template Bind<&EventLog::On>(this));
    }
};
