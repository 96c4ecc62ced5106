#pragma once
// A perspective camera. It looks along its object's forward (+z), +y up, +x right.
#include "engine/core/Component.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderList.h"

#include <glm/glm.hpp>

namespace engine {

class RenderWorld;

class Camera : public Component {
public:
    float fieldOfView() const { return m_FieldOfView; }   // vertical, degrees
    void SetFieldOfView(float degrees) { m_FieldOfView = degrees; }
    float nearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float distance) { m_NearClipPlane = distance; }
    float farClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float distance) { m_FarClipPlane = distance; }
    glm::vec4 backgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(glm::vec4 color) { m_BackgroundColor = color; }

    // The first enabled camera, in the order cameras were enabled, whose object is tagged
    // "MainCamera"; nullptr when there is none.
    static Camera* main();

    // The ray from the near plane through a screen point: pixels with the origin at the
    // bottom left of the screen (Screen service); z is ignored.
    Ray ScreenPointToRay(glm::vec3 screenPoint) const;
    // Where a world point is drawn: x, y in the pixels ScreenPointToRay takes, z its distance
    // in front of the camera along the view axis (negative behind it, where x and y mirror).
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // The view a frame is drawn with.
    CameraView view() const;

    template <class F>
    void Fields(F& f) {
        f("m_FieldOfView", m_FieldOfView);
        f("m_NearClipPlane", m_NearClipPlane);
        f("m_FarClipPlane", m_FarClipPlane);
        f("m_BackgroundColor", m_BackgroundColor);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_FieldOfView = 60.0f;
    float m_NearClipPlane = 0.3f;
    float m_FarClipPlane = 500.0f;
    glm::vec4 m_BackgroundColor{0.08f, 0.08f, 0.12f, 1.0f};
    RenderWorld* m_registeredIn = nullptr;
};

}  // namespace engine
