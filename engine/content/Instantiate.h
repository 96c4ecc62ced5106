#pragma once
// Copies of templates and of live objects. A copy takes each component's fields through the
// field writer and reader, so references into the copied tree point at the copies and
// references out of it (other objects, assets, templates) stay as they were.
//
// Instantiate puts the copy in the active scene, or under parent, and brings it to life only
// once it is complete, so Awake and OnEnable see every field and every object of the copy.
// It returns nullptr after one error line when no copy can be made (a template that does not
// load, a component whose type is not registered); nothing of the copy is left in the scene.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <concepts>
#include <string_view>
#include <vector>

namespace engine {

// What copying a tree wrote of its originals' fields, kept to copy the same tree again without
// writing them afresh: only for a tree that never changes, a template (a level copies a few
// templates hundreds of times, and is built again after every death in the solver).
class WrittenTree {
public:
    WrittenTree();
    ~WrittenTree();
    WrittenTree(WrittenTree&&) noexcept;
    WrittenTree& operator=(WrittenTree&&) noexcept;

private:
    friend GameObject& CopyObjectTree(Scene& scene, const GameObject& original, Transform* parent, WrittenTree* written);
    struct Fields;
    std::vector<Fields> m_components;   // in the order the copy meets them
    bool m_complete = false;
};

// Copies original's tree into scene, which must not be live (building levels and scenes).
// The copy keeps original's name and local pose. With written, the fields are read from what
// an earlier copy of the same unchanged tree wrote (and kept there by the first). Throws
// ContentError.
GameObject& CopyObjectTree(Scene& scene, const GameObject& original, Transform* parent = nullptr,
                           WrittenTree* written = nullptr);

// Without a parent the copy takes original's world pose; with one, original's local pose.
// The root of the copy is named "<name>(Clone)".
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
// At a world position and rotation.
GameObject* Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation, Transform* parent = nullptr);
// A copy of a template file ("templates/arrow.json"), loaded on first use.
GameObject* Instantiate(std::string_view templatePath, Transform* parent = nullptr);
GameObject* Instantiate(std::string_view templatePath, glm::vec3 position, glm::quat rotation, Transform* parent = nullptr);

namespace content_detail {
struct Pose {
    glm::vec3 position;
    glm::quat rotation;
};
// The copy's counterpart of a component of original (its index among the object's components).
GameObject* InstantiateTree(const GameObject& original, const Pose* pose, Transform* parent);
Component* Counterpart(const Component& original, GameObject& copy);
}  // namespace content_detail

// Copies the component's object (with its children) and returns the copy's component.
template <class T>
    requires std::derived_from<T, Component>
T* Instantiate(const T& original, Transform* parent = nullptr) {
    GameObject* copy = content_detail::InstantiateTree(original.gameObject(), nullptr, parent);
    return copy ? static_cast<T*>(content_detail::Counterpart(original, *copy)) : nullptr;
}

template <class T>
    requires std::derived_from<T, Component>
T* Instantiate(const T& original, glm::vec3 position, glm::quat rotation, Transform* parent = nullptr) {
    content_detail::Pose pose{position, rotation};
    GameObject* copy = content_detail::InstantiateTree(original.gameObject(), &pose, parent);
    return copy ? static_cast<T*>(content_detail::Counterpart(original, *copy)) : nullptr;
}

}  // namespace engine
