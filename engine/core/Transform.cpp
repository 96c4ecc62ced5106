/*
 * Stores each object's pose relative to its parent and derives the world pose on request by
 * walking up the parents, with nothing cached. World setters convert their input into the parent's
 * space and write the local fields. Pose setters end in Changed, which tells the components of the
 * whole subtree, so the fields must be written before it is called. SetParent also keeps the child
 * lists, the owning scene and the active state in line with the new parent.
 */
#include "engine/core/Transform.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// The matrix is Ry * Rx * Rz, and the rightmost factor acts on a vector first, which gives the z,
// x, y order.
glm::quat EulerToQuat(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

glm::vec3 QuatToEuler(glm::quat q) {
    float y, x, z;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        d[i] = std::fmod(d[i], 360.0f);
        // fmod keeps the sign, so -90 becomes 270 here.
        if (d[i] < 0) d[i] += 360.0f;
        // Rounding noise just below zero, such as -0.0001, would otherwise read as 359.9999
        // instead of 0.
        if (d[i] >= 359.9995f) d[i] = 0.0f;
    }
    return d;
}

Transform::~Transform() = default;

std::string Transform::ToString() const { return m_gameObject->name() + " (Transform)"; }

// Childless transforms share one empty list, so reading children allocates nothing.
const std::vector<Transform*>& Transform::children() const {
    static const std::vector<Transform*> none;
    return m_children ? *m_children : none;
}

std::vector<Transform*>& Transform::ChildList() {
    if (!m_children) m_children = std::make_unique<std::vector<Transform*>>();
    return *m_children;
}

// Recurses through all descendants, since their world poses depend on this one; a single set
// therefore costs time in proportion to the subtree.
void Transform::Changed() {
    for (auto& c : m_gameObject->components()) Lifecycle::TransformChanged(*c);
    for (auto* child : children()) child->Changed();
}

void Transform::SetLocalPosition(glm::vec3 p) {
    m_localPosition = p;
    Changed();
}

void Transform::SetLocalRotation(glm::quat q) {
    m_localRotation = glm::normalize(q);
    Changed();
}

// The caller must pass unit length, as mat4_cast assumes it and would distort the matrix
// otherwise.
void Transform::SetLocalUnitRotation(glm::quat unit) {
    m_localRotation = unit;
    Changed();
}

void Transform::SetLocalScale(glm::vec3 s) {
    m_localScale = s;
    Changed();
}

// Setting both here notifies the subtree once instead of twice.
void Transform::SetLocalPositionAndRotation(glm::vec3 p, glm::quat q) {
    m_localPosition = p;
    m_localRotation = glm::normalize(q);
    Changed();
}

glm::mat4 Transform::localToWorldMatrix() const {
    // Scale acts first, then rotation, then translation. With an unrotated parent at x 10 with
    // scale 2, a child at local x 1 ends up at 10 + 2 * 1 = 12.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                      glm::scale(glm::mat4(1.0f), m_localScale);
    return m_parent ? m_parent->localToWorldMatrix() * local : local;
}

glm::vec3 Transform::position() const {
    // An object's own rotation and scale do not move its origin, so the parent's matrix is enough.
    return m_parent ? glm::vec3(m_parent->localToWorldMatrix() * glm::vec4(m_localPosition, 1.0f)) : m_localPosition;
}

glm::quat Transform::rotation() const {
    // Normalising at each level keeps rounding errors from building up along a deep chain.
    return m_parent ? glm::normalize(m_parent->rotation() * m_localRotation) : m_localRotation;
}

// Multiplies the scales axis by axis and ignores rotation, so under a rotated parent with uneven
// scale it only approximates the true matrix.
glm::vec3 Transform::lossyScale() const {
    return m_parent ? m_parent->lossyScale() * m_localScale : m_localScale;
}

void Transform::SetPosition(glm::vec3 p) {
    // The parent's matrix must be invertible, so no ancestor may have a zero scale on an axis.
    m_localPosition = m_parent ? glm::vec3(m_parent->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p;
    Changed();
}

void Transform::SetRotation(glm::quat q) {
    // World rotation is parent * local, so local is inverse(parent) * world: under a parent yawed
    // 90 degrees, a world yaw of 120 is stored as 30.
    m_localRotation = m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * q) : glm::normalize(q);
    Changed();
}

void Transform::SetPositionAndRotation(glm::vec3 p, glm::quat q) {
    if (m_parent) {
        m_localPosition = glm::vec3(m_parent->worldToLocalMatrix() * glm::vec4(p, 1.0f));
        m_localRotation = glm::normalize(glm::inverse(m_parent->rotation()) * q);
    } else {
        m_localPosition = p;
        m_localRotation = glm::normalize(q);
    }
    Changed();
}

// Angles are worked out from the quaternion, not remembered, so they may read back differently
// from what was set.
glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(m_localRotation); }
void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(EulerToQuat(degrees)); }
void Transform::SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }

// Applies scale and translation as well as rotation, unlike TransformDirection, which only
// rotates.
glm::vec3 Transform::TransformPoint(glm::vec3 p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f)); }
glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

// Multiplying on the right turns about the object's own axes; on the left it would turn about the
// parent's.
void Transform::Rotate(glm::vec3 eulerDegrees) { SetLocalRotation(m_localRotation * EulerToQuat(eulerDegrees)); }

void Transform::LookAt(glm::vec3 worldPoint, glm::vec3 worldUp) {
    glm::vec3 dir = worldPoint - position();
    // A point at this position gives no direction to normalise, so the rotation is left alone.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // When up lies within about 0.8 degrees of the view line, the two no longer define a roll.
    // With the default up this happens when looking straight up or down, where +z is perpendicular
    // and can stand in.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // The left-handed form points +z along dir, matching forward().
    SetRotation(glm::quatLookAtLH(dir, up));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &other) return true;
    return false;
}

// Passing null makes this a root, which stays in its current scene. With keepWorld false the local
// values are kept, so the object moves to the same offset under the new parent.
void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == m_parent) return;
    // IsChildOf is true for the transform itself, so this also refuses parenting to itself.
    if (newParent && newParent->IsChildOf(*this)) return;   // would make a cycle
    // The world pose and active state must be read before the links change, because both depend on
    // the old parent.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    bool wasActive = m_gameObject->activeInHierarchy();

    if (m_parent) {
        auto& siblings = m_parent->ChildList();
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parent = newParent;
    if (newParent) {
        newParent->ChildList().push_back(this);
        Scene* target = newParent->m_gameObject->scene();
        // An object belongs to its parent's scene, so the whole subtree moves over when the scenes
        // differ.
        if (target && target != m_gameObject->scene() && m_gameObject->scene())
            target->MoveSubtreeFrom(*m_gameObject->scene(), *m_gameObject);
    }
    if (keepWorld) {
        if (newParent) {
            m_localPosition = glm::vec3(newParent->worldToLocalMatrix() * glm::vec4(worldPos, 1.0f));
            m_localRotation = glm::normalize(glm::inverse(newParent->rotation()) * worldRot);
            glm::vec3 ps = newParent->lossyScale();
            // A world scale of 6 under a parent scale of 2 becomes 3 locally. A zero parent axis
            // is treated as 1 to avoid dividing by zero.
            m_localScale = worldScale / glm::vec3(ps.x == 0 ? 1 : ps.x, ps.y == 0 ? 1 : ps.y, ps.z == 0 ? 1 : ps.z);
        } else {
            m_localPosition = worldPos;
            m_localRotation = worldRot;
            m_localScale = worldScale;
        }
    }
    Changed();
    // Only a real change counts, such as an active object placed under an inactive parent.
    if (wasActive != m_gameObject->activeInHierarchy()) m_gameObject->RefreshActivation();
}

Transform* Transform::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto* child : children()) {
        if (child->m_gameObject->name() != head) continue;
        if (slash == std::string_view::npos) return child;
        // On failure the search goes on, so with two children named a, the path a/b still finds b
        // under the second.
        if (auto* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// A root has no sibling list here and reports 0.
int Transform::GetSiblingIndex() const {
    if (!m_parent) return 0;
    auto& s = m_parent->ChildList();
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& s = m_parent->ChildList();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after removal, so index is the final position: moving A to 2 in A, B, C, D gives B,
    // C, A, D, and 99 puts it last. No pose changes, so Changed is not called.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

}  // namespace engine
