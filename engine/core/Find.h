#pragma once
// Scene-wide lookups over the active and the persistent scene, in scene order.
#include "engine/core/Engine.h"

#include <string_view>
#include <vector>

namespace engine {

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (auto* go : Engine::Current().AllObjects()) {
        if (go->IsBeingDestroyed() || (!includeInactive && !go->activeInHierarchy())) continue;
        T* found = nullptr;
        go->ForEachComponent<T>([&](T* t) {
            if (includeInactive) found = t;
            else if (auto* c = dynamic_cast<Component*>(t); !c || c->enabled()) found = t;
            return found != nullptr;
        });
        if (found) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (auto* go : Engine::Current().AllObjects()) {
        if (go->IsBeingDestroyed() || (!includeInactive && !go->activeInHierarchy())) continue;
        go->ForEachComponent<T>([&](T* t) {
            auto* c = dynamic_cast<Component*>(t);
            if (includeInactive || !c || c->enabled()) out.push_back(t);
            return false;
        });
    }
    return out;
}

// Active objects only, as a game expects of tag and name searches.
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
GameObject* FindObjectByName(std::string_view name);

}  // namespace engine
