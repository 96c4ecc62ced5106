#include "engine/core/Find.h"

namespace engine {

GameObject* FindWithTag(std::string_view tag) {
    for (auto* go : Engine::Current().AllObjects())
        if (go->CompareTag(tag) && go->activeInHierarchy() && !go->IsBeingDestroyed()) return go;
    return nullptr;
}

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto* go : Engine::Current().AllObjects())
        if (go->CompareTag(tag) && go->activeInHierarchy() && !go->IsBeingDestroyed()) out.push_back(go);
    return out;
}

GameObject* FindObjectByName(std::string_view name) {
    for (auto* go : Engine::Current().AllObjects())
        if (go->name() == name && go->activeInHierarchy() && !go->IsBeingDestroyed()) return go;
    return nullptr;
}

}  // namespace engine
