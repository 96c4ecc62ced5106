#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

Scene::Scene(std::string name, int buildIndex, bool live)
    : m_name(std::move(name)), m_buildIndex(buildIndex), m_live(live) {}

Scene::~Scene() {
    // Children before parents, so no transform outlives the one it points at.
    while (!m_objects.empty()) {
        auto it = std::find_if(m_objects.begin(), m_objects.end(),
                               [](auto& o) { return o->transform().childCount() == 0; });
        if (it == m_objects.end()) it = m_objects.end() - 1;
        if (auto* parent = (*it)->transform().parent()) {
            auto& siblings = parent->m_children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), &(*it)->transform()), siblings.end());
        }
        m_objects.erase(it);
    }
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    m_objects.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name), this)));
    GameObject& go = *m_objects.back();
    if (parent) go.transform().SetParent(parent, false);
    return go;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : m_objects)
        if (!o->transform().parent()) roots.push_back(o.get());
    return roots;
}

std::size_t Scene::rootCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_objects.begin(), m_objects.end(), [](auto& o) { return !o->transform().parent(); }));
}

std::unique_ptr<GameObject> Scene::Extract(GameObject& object) {
    auto it = std::find_if(m_objects.begin(), m_objects.end(), [&](auto& o) { return o.get() == &object; });
    if (it == m_objects.end()) return nullptr;
    auto owned = std::move(*it);
    m_objects.erase(it);
    return owned;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->m_scene = this;
    m_objects.push_back(std::move(object));
}

void Scene::MoveSubtreeFrom(Scene& from, GameObject& root) {
    if (&from == this) return;
    if (auto owned = from.Extract(root)) Adopt(std::move(owned));
    for (auto* child : root.transform().children()) MoveSubtreeFrom(from, child->gameObject());
}

}  // namespace engine
