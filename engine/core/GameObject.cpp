/*
 * Keeps a scene object's tag, layer, active state and component list, and turns changes to them
 * into component callbacks. Attach and RefreshActivation both hold callbacks back until the object
 * is live, then run Awake before Enable and only while the object is active in its hierarchy.
 * SetActive leads into RefreshActivation, which carries the change down through the children. Tags
 * are shared pointers into one process-wide table, so retagging swaps a pointer and refiles the
 * object in its scene.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

namespace engine {
namespace {

const std::string* Untagged() {
    static const std::string untagged{kUntagged};
    return &untagged;
}

// The one copy of each tag, never freed: objects on any thread point at these.
const std::string* InternTag(std::string tag) {
    if (tag == kUntagged) return Untagged();
    static std::mutex mutex;
    static std::set<std::string, std::less<>> tags;
    std::lock_guard lock(mutex);
    // Set nodes never move, so the address stays good as later tags are added; a tag already
    // present yields its existing copy.
    return &*tags.insert(std::move(tag)).first;
}

}  // namespace

GameObject::GameObject(std::string name, Scene* scene)
    : m_name(std::move(name)),
      m_tag(Untagged()),
      m_live(scene && scene->isLive()),
      m_scene(scene),
      m_transform(*this) {}

GameObject::~GameObject() {
    // Components go first, in reverse order of attachment, while the transform still exists.
    while (!m_components.empty()) m_components.pop_back();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &m_transform; t; t = t->parent())
        if (!t->gameObject().m_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    RefreshActivation();
}

void GameObject::SetTag(std::string tag) {
    if (*m_tag == tag) return;
    // Taken out while the object still carries the old tag, and filed again once it has the new
    // one.
    if (m_scene) m_scene->Unindex(*this);
    m_tag = InternTag(std::move(tag));
    if (m_scene) m_scene->Index(*this);
}

void GameObject::SetLayer(int layer) {
    if (m_layer == layer) return;
    m_layer = static_cast<std::int8_t>(layer);
    for (std::size_t i = 0; i < m_components.size(); ++i) Lifecycle::LayerChanged(*m_components[i]);
}

void GameObject::ReserveComponents(std::size_t count) { m_components.reserve(count); }

bool GameObject::IsDetached(const Component& c) { return c.m_destroyed; }

void GameObject::Attach(std::unique_ptr<Component> component) {
    static std::atomic<std::uint64_t> nextAttachOrder{1};
    Component& c = *component;
    c.m_gameObject = this;
    c.m_attachOrder = nextAttachOrder.fetch_add(1, std::memory_order_relaxed);
    // Listed before its callbacks run, so Awake can already find it through GetComponent. The
    // reference c survives growth of the list because the component itself stays on the heap.
    m_components.push_back(std::move(component));
    if (m_live && activeInHierarchy()) {
        Lifecycle::Awake(c);
        if (c.m_enabled && !c.m_destroyed) Lifecycle::Enable(c);
    }
}

void GameObject::RefreshActivation() {
    if (!m_live) return;
    bool active = activeInHierarchy();
    // Index loops: a callback may add components to this object.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component& c = *m_components[i];
        if (c.m_destroyed) continue;
        if (active) {
            if (!c.m_awoken) Lifecycle::Awake(c);
            // Checked afresh because Awake may have disabled or destroyed the component or
            // deactivated the object; m_enabledCalled prevents a second Enable.
            if (c.m_enabled && !c.m_enabledCalled && !c.m_destroyed && activeInHierarchy()) Lifecycle::Enable(c);
        } else if (c.m_enabledCalled) {
            Lifecycle::Disable(c);
        }
    }
    auto children = m_transform.children();   // copy: callbacks may re-parent
    for (auto* child : children) {
        GameObject& go = child->gameObject();
        go.m_live = true;
        go.RefreshActivation();
    }
}

void GameObject::RemoveComponent(Component& c) {
    auto it = std::find_if(m_components.begin(), m_components.end(), [&](auto& p) { return p.get() == &c; });
    if (it != m_components.end()) m_components.erase(it);
}

}  // namespace engine
