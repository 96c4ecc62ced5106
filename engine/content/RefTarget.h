#pragma once
// What an object named in content (or loaded by path) means for a field or a lookup of type T.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <type_traits>

namespace engine {

// What a reference to o means for a Ref<T>: o itself, its game object or transform, or the
// first component on o's object that is a T.
template <class T>
T* RefTarget(Object* o) {
    if (!o) return nullptr;
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(o)) go = &c->gameObject();
        else if (auto* t = dynamic_cast<Transform*>(o)) go = &t->gameObject();
    }
    if constexpr (std::is_same_v<T, GameObject>) {
        return go;
    } else if constexpr (std::is_same_v<T, Transform>) {
        return go ? &go->transform() : nullptr;
    } else {
        if (auto* t = dynamic_cast<T*>(o)) return t;
        return go && o == go ? go->GetComponent<T>() : nullptr;
    }
}

}  // namespace engine

