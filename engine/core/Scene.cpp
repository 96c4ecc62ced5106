/*
 * Owns the game objects of a scene and keeps two views of them in step: the slot vector m_objects
 * and the per-tag lists in m_tagged. Each object stores its own slot and a scene order, so Extract
 * can take it out without a search and Index can place it in its tag list. Objects enter through
 * Adopt and move between scenes by Extract followed by Adopt. Extract leaves a null slot, so walks
 * over m_objects must allow for holes until Compact closes them and renumbers the slots.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace engine {

Scene::Scene(std::string name, int buildIndex, bool live)
    : m_name(std::move(name)), m_buildIndex(buildIndex), m_live(live) {}

namespace {
// Shared by all scenes, so no two objects get the same order and one moved to another scene sorts
// after those already there.
std::atomic<std::uint64_t> g_nextSceneOrder{1};

// Follows transform links only, so the result can include objects that another scene owns.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (auto* child : root.transform().children()) CollectSubtree(child->gameObject(), out);
}
}  // namespace

Scene::~Scene() {
    // Children before parents, so no transform outlives the one it points at: the reverse of
    // every root's subtree listed parents first.
    std::vector<GameObject*> order;
    order.reserve(objectCount());
    for (auto* root : GetRootGameObjects()) CollectSubtree(*root, order);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject& go = **it;
        if (go.scene() != this) continue;   // a child filed in another scene stays there
        if (auto* parent = go.transform().parent()) {
            auto& siblings = parent->ChildList();
            // Leaves go last-child first, so the search from the back ends at once.
            auto found = std::find(siblings.rbegin(), siblings.rend(), &go.transform());
            // A reverse iterator's base is one past its element, so it is advanced by one before
            // converting, to erase the element found.
            if (found != siblings.rend()) siblings.erase(std::next(found).base());
        }
        // Resetting in place, not erasing, keeps the slot numbers of the remaining objects valid
        // during this loop.
        m_objects[go.m_sceneSlot].reset();
    }
    // Whatever no root reached (its parent in another scene) goes last.
    while (!m_objects.empty()) {
        if (auto& last = m_objects.back(); last)
            if (auto* parent = last->transform().parent()) {
                auto& siblings = parent->ChildList();
                siblings.erase(std::remove(siblings.begin(), siblings.end(), &last->transform()), siblings.end());
            }
        m_objects.pop_back();
    }
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    // Adopt appends, so the new object is at the back. SetParent may then move it into the
    // parent's scene, but the reference holds because only the owning pointer moves.
    Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name), this)));
    GameObject& go = *m_objects.back();
    if (parent) go.transform().SetParent(parent, false);
    return go;
}

std::vector<GameObject*> Scene::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objectCount());
    for (auto& o : m_objects)
        if (o) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : m_objects)
        if (o && !o->transform().parent()) roots.push_back(o.get());
    return roots;
}

std::size_t Scene::rootCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_objects.begin(), m_objects.end(), [](auto& o) { return o && !o->transform().parent(); }));
}

// The reference is to the live list, which changes as objects are tagged or moved; copy it before
// doing either in a loop.
const std::vector<GameObject*>& Scene::Tagged(std::string_view tag) const {
    static const std::vector<GameObject*> none;
    auto found = m_tagged.find(tag);
    return found == m_tagged.end() ? none : found->second;
}

void Scene::Index(GameObject& object) {
    if (*object.m_tag == kUntagged) return;
    auto& list = m_tagged[*object.m_tag];
    // An object tagged late still lands in its place: with orders 3 and 9 listed, order 5 goes
    // between them.
    auto at = std::upper_bound(list.begin(), list.end(), object.m_sceneOrder,
                               [](std::uint64_t order, const GameObject* o) { return order < o->m_sceneOrder; });
    list.insert(at, &object);
}

// Looks under the object's current tag, so it must run before that tag is changed.
void Scene::Unindex(GameObject& object) {
    auto found = m_tagged.find(*object.m_tag);
    if (found == m_tagged.end()) return;
    std::erase(found->second, &object);
}

std::unique_ptr<GameObject> Scene::Extract(GameObject& object) {
    // The slot must really hold this object; otherwise nothing changes and the caller gets null.
    if (object.m_scene != this || object.m_sceneSlot >= m_objects.size() || m_objects[object.m_sceneSlot].get() != &object)
        return nullptr;
    Unindex(object);
    auto owned = std::move(m_objects[object.m_sceneSlot]);
    ++m_holes;
    // Of 10 slots, the fifth hole leaves things alone (10 > 10 fails) and the sixth compacts them
    // to 4.
    if (m_holes * 2 > m_objects.size()) Compact();
    return owned;
}

void Scene::Compact() {
    std::erase(m_objects, nullptr);
    m_holes = 0;
    for (std::size_t i = 0; i < m_objects.size(); ++i) m_objects[i]->m_sceneSlot = static_cast<std::uint32_t>(i);
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->m_scene = this;
    object->m_sceneSlot = static_cast<std::uint32_t>(m_objects.size());
    // The order is set before Index, which sorts by it, and the append below keeps m_objects in
    // the same order.
    object->m_sceneOrder = g_nextSceneOrder.fetch_add(1, std::memory_order_relaxed);
    Index(*object);
    m_objects.push_back(std::move(object));
}

// Parents are adopted before their children, so they come first in scene order. A descendant that
// from does not own stays where it is, but its children are still visited. Parent links are
// untouched.
void Scene::MoveSubtreeFrom(Scene& from, GameObject& root) {
    if (&from == this) return;
    if (auto owned = from.Extract(root)) Adopt(std::move(owned));
    for (auto* child : root.transform().children()) MoveSubtreeFrom(from, child->gameObject());
}

}  // namespace engine
