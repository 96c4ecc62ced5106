/*
 * Turns screen pixels into world rays and world points back into pixels, and packs the camera's
 * pose and lens settings into the view a frame is drawn with. Both conversions take size and
 * aspect from the current Screen and use the same half height of the view, so they must change
 * together. Enabling puts the camera in the current RenderWorld's list, which main() searches.
 */
#include "engine/render/Camera.h"

#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

Camera* Camera::main() {
    Engine* engine = Engine::TryCurrent();
    RenderWorld* world = engine ? engine->FindService<RenderWorld>() : nullptr;
    if (!world) return nullptr;
    for (auto* camera : world->cameras())
        if (camera->CompareTag("MainCamera") && !camera->gameObject().IsBeingDestroyed()) return camera;
    return nullptr;
}

Ray Camera::ScreenPointToRay(glm::vec3 screenPoint) const {
    const Screen& screen = Screen::Current();
    float ndcX = 2.0f * screenPoint.x / static_cast<float>(screen.width()) - 1.0f;
    float ndcY = 2.0f * screenPoint.y / static_cast<float>(screen.height()) - 1.0f;
    // Half the view's height one unit ahead: at 60 degrees, tan(30 degrees) is about 0.577.
    float halfHeight = std::tan(glm::radians(m_FieldOfView) * 0.5f);
    // A point on the plane one unit ahead of the camera, in camera space.
    glm::vec3 local(ndcX * halfHeight * screen.aspect(), ndcY * halfHeight, 1.0f);
    glm::quat rotation = transform().rotation();
    // local has z = 1, so scaling it by the near distance puts the origin on the near plane; the
    // direction is normalized separately.
    return Ray{transform().position() + rotation * (local * m_NearClipPlane), glm::normalize(rotation * local)};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const Screen& screen = Screen::Current();
    const glm::vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    const float halfHeight = std::tan(glm::radians(m_FieldOfView) * 0.5f);
    // A point straight beside the eye has no place on screen; keep it finite.
    const float depth = std::abs(local.z) < 1e-6f ? 1e-6f : local.z;
    const glm::vec2 ndc(local.x / (depth * halfHeight * screen.aspect()), local.y / (depth * halfHeight));
    // z is returned as it was before the clamp, so its sign still tells whether the point is
    // behind the camera.
    return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(screen.width()), (ndc.y + 1.0f) * 0.5f * static_cast<float>(screen.height()),
            local.z};
}

CameraView Camera::view() const {
    CameraView v;
    glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    v.worldToCamera = glm::inverse(cameraToWorld);
    v.position = transform().position();
    v.fieldOfView = m_FieldOfView;
    v.nearClip = m_NearClipPlane;
    v.farClip = m_FarClipPlane;
    return v;
}

void Camera::OnEnable() {
    // Remembered so that OnDisable removes the camera from the world it joined, even if another is
    // current by then.
    m_registeredIn = &RenderWorld::Current();
    m_registeredIn->Add(*this);
}

void Camera::OnDisable() {
    if (m_registeredIn) m_registeredIn->Remove(*this);
    m_registeredIn = nullptr;
}

}  // namespace engine
