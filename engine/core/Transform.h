#pragma once
// Position, rotation and scale in a parent hierarchy. World axes: +x East, +z North, +y up;
// an object's forward is its local +z. Euler angles are degrees, applied z, then x, then y.
#include "engine/core/Object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform final : public Object {
public:
    explicit Transform(GameObject& owner) : m_gameObject(&owner) {}
    ~Transform() override;

    GameObject& gameObject() const { return *m_gameObject; }
    std::string ToString() const override;

    glm::vec3 localPosition() const { return m_localPosition; }
    glm::quat localRotation() const { return m_localRotation; }
    glm::vec3 localScale() const { return m_localScale; }
    void SetLocalPosition(glm::vec3 p);
    void SetLocalRotation(glm::quat q);
    // A rotation already normalised (as glm::normalize leaves it) is kept as it is.
    void SetLocalUnitRotation(glm::quat unit);
    void SetLocalScale(glm::vec3 s);
    void SetLocalPositionAndRotation(glm::vec3 p, glm::quat q);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(glm::vec3 p);
    void SetRotation(glm::quat q);
    void SetPositionAndRotation(glm::vec3 p, glm::quat q);

    glm::vec3 eulerAngles() const;          // world, degrees in [0, 360)
    glm::vec3 localEulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 TransformPoint(glm::vec3 p) const;
    glm::vec3 InverseTransformPoint(glm::vec3 p) const;
    glm::vec3 TransformDirection(glm::vec3 d) const { return rotation() * d; }
    glm::vec3 InverseTransformDirection(glm::vec3 d) const { return glm::inverse(rotation()) * d; }

    void Translate(glm::vec3 worldOffset) { SetPosition(position() + worldOffset); }
    void Rotate(glm::vec3 eulerDegrees);     // about local axes
    // Turns forward toward the point; up hints the roll.
    void LookAt(glm::vec3 worldPoint, glm::vec3 worldUp = {0, 1, 0});
    void LookAt(const Transform& target, glm::vec3 worldUp = {0, 1, 0}) { LookAt(target.position(), worldUp); }

    Transform* parent() const { return m_parent; }
    Transform& root();
    // keepWorld: the world position, rotation and scale stay as they were.
    void SetParent(Transform* newParent, bool keepWorld = true);
    std::size_t childCount() const { return children().size(); }
    Transform* GetChild(std::size_t index) const { return children().at(index); }
    const std::vector<Transform*>& children() const;
    Transform* Find(std::string_view childName) const;   // direct child by name, or a/b/c path
    bool IsChildOf(const Transform& other) const;        // other is this or an ancestor
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    void Changed();   // tells this subtree's components that their world pose moved
    std::vector<Transform*>& ChildList();   // made on first use

    GameObject* m_gameObject;
    Transform* m_parent = nullptr;
    // Most objects have no children (a level's tiles): the list is made with the first.
    std::unique_ptr<std::vector<Transform*>> m_children;
    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
};

// Euler (degrees, z then x then y) to quaternion and back.
glm::quat EulerToQuat(glm::vec3 degrees);
glm::vec3 QuatToEuler(glm::quat q);

}  // namespace engine
