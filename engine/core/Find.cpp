#include "engine/core/Find.h"

namespace engine {

namespace {

bool Found(const GameObject& go) { return go.activeInHierarchy() && !go.IsBeingDestroyed(); }

// Calls f with each object tagged tag in the active, then the persistent scene, in scene
// order, until it returns true.
template <class F>
void ForEachTagged(std::string_view tag, F&& f) {
    Engine& engine = Engine::Current();
    if (tag == kUntagged) {   // not indexed
        for (auto* go : engine.AllObjects())
            if (go->CompareTag(tag) && f(*go)) return;
        return;
    }
    for (const Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
        for (auto* go : scene->Tagged(tag))
            if (f(*go)) return;
}

}  // namespace

GameObject* FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    ForEachTagged(tag, [&](GameObject& go) {
        if (Found(go)) found = &go;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    ForEachTagged(tag, [&](GameObject& go) {
        if (Found(go)) out.push_back(&go);
        return false;
    });
    return out;
}

GameObject* FindObjectByName(std::string_view name) {
    for (auto* go : Engine::Current().AllObjects())
        if (go->name() == name && go->activeInHierarchy() && !go->IsBeingDestroyed()) return go;
    return nullptr;
}

}  // namespace engine
