/*
 * Listens to touch presses and works out afterwards whether the game did anything with them.
 * OnTouchStarted stores the press point; OnTouchEnded compares it with the release point and calls
 * Ripple for a short touch or Bump for a swipe, once the input state shows that no step was taken.
 * Those two only set an age to zero and prepare their effect, and Update plays it to its end. A
 * negative age means the effect is idle. Start has to find the input manager and its action map
 * before any touch can arrive.
 */
#include "game/presentation/MoveFeedback.h"

#include "engine/anim/Animator.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "game/audio/AudioManager.h"
#include "game/board/Board.h"
#include "game/grid/GridEntity.h"
#include "game/grid/GridGeometry.h"
#include "game/input/InputAction_Map.h"
#include "game/input/InputManager.h"
#include "game/input/SwipeMapping.h"
#include "game/player/PlayerController.h"
#include "game/presentation/PresentationOptions.h"

#include <algorithm>
#include <cmath>

namespace {

using Handler = engine::InputActionEvent::Handler;

// Writes references as nothing: only plain fields are wanted from the print.
class PlainFields : public engine::WriteContext {
public:
    engine::Json NameReference(const engine::Object&) override { return nullptr; }
};

// The swipe threshold the hero's input manager was authored with.
float AuthoredThreshold(const InputManager& input, float fallback) {
    // The threshold is read through the type's registered writer: the component is written out as
    // Json and the one field picked from it. If the type, the field or a numeric value is absent,
    // the fallback is used.
    const engine::ComponentType* type = engine::FindComponentType(typeid(InputManager));
    if (!type) return fallback;
    PlainFields ctx;
    const engine::Json fields = type->write(input, ctx);
    const auto it = fields.find("m_SwipeThreshold");
    return it != fields.end() && it->is_number() ? it->get<float>() : fallback;
}

}  // namespace

void MoveFeedback::Start() {
    m_input = GetComponent<InputManager>();
    m_grid = GetComponent<GridEntity>();
    m_player = GetComponent<PlayerController>();
    if (m_input) m_threshold = AuthoredThreshold(*m_input, m_threshold);
    engine::Engine& engine = engine::Engine::Current();

    // The model hangs from an offset of its own, which only the bump moves, so the step
    // animations keep their transforms to themselves.
    engine::Transform* model = nullptr;
    // If several children carry an Animator, the last one becomes the model.
    for (engine::Transform* child : transform().children())
        if (child->gameObject().GetComponent<engine::Animator>()) model = child;
    if (model) {
        engine::GameObject& offset = engine.CreateObject("Feedback offset", &transform());
        model->SetParent(&offset.transform(), false);
        m_offset = &offset;
    }

    // Created without a parent, so a ripple stays where the tap struck while the hero walks on.
    engine::GameObject& ripple = engine.CreateObject("Tap ripple");
    auto& renderer = ripple.AddComponent<engine::MeshRenderer>();
    renderer.SetMesh(engine::PrimitiveMesh::Cylinder);
    renderer.material().EnableKeyword(engine::Material::kEmissionKeyword);
    renderer.material().SetColor(engine::Material::kEmissionColor, glm::vec4(0.35f, 0.4f, 0.5f, 1.0f));
    ripple.SetActive(false);
    m_ripple = &ripple;

    if (m_input && m_input->ActionMap()) {
        auto touch = m_input->ActionMap()->Touch_Input();
        touch.TouchPress().started += Handler::Bind<&MoveFeedback::OnTouchStarted>(this);
        touch.TouchPress().canceled += Handler::Bind<&MoveFeedback::OnTouchEnded>(this);
        // Remembers that the handlers were really added, so OnDestroy removes them only in that
        // case.
        m_hooked = true;
    }
}

void MoveFeedback::OnDestroy() {
    if (!m_hooked || !m_input || !m_input->ActionMap()) return;
    auto touch = m_input->ActionMap()->Touch_Input();
    touch.TouchPress().started -= Handler::Bind<&MoveFeedback::OnTouchStarted>(this);
    touch.TouchPress().canceled -= Handler::Bind<&MoveFeedback::OnTouchEnded>(this);
}

glm::vec2 MoveFeedback::TouchPosition() const {
    // Relies on the input manager and its action map being there. The handlers are added only when
    // both exist, and OnTouchEnded checks the manager again before calling.
    return m_input->ActionMap()->Touch_Input().TouchPosition().ReadValue<glm::vec2>();
}

void MoveFeedback::OnTouchStarted(const engine::CallbackContext&) { m_pressedAt = TouchPosition(); }

void MoveFeedback::OnTouchEnded(const engine::CallbackContext& context) {
    if (context.ReadValueAsButton() || !m_input || !m_grid) return;   // a cancel with the finger down
    // A dead hero answers neither taps nor swipes.
    if (m_player && m_player->IsKilled()) return;
    // Only a touch the input manager acted on at once; a waiting or dropped one is not refused.
    if (!m_input->IsReadyForInput() || m_input->HasBufferedInputs() || Board::Current().Gate().Drops()) return;
    const glm::vec2 released = TouchPosition();
    const glm::vec2 delta = released - m_pressedAt;
    // With a threshold of 50, a touch that moves by (30, 40) has a length of exactly 50 and so
    // goes on as a swipe; anything shorter is a tap. The ripple appears at the press point, not at
    // the release.
    if (glm::length(delta) < m_threshold) {
        Ripple(m_pressedAt);
        return;
    }
    // The same screen swipe can mean different directions on different faces, so the hero's
    // orientation takes part both here and in the world step below. A swipe that maps to no
    // direction gets no answer.
    const std::optional<InputDirections> direction = SwipeToDirection(delta, m_grid->CurrentOrientation(), m_threshold);
    if (!direction) return;
    // Still ready after a swipe it read: the step was refused.
    Bump(glm::vec3(GridGeometry::RayStep(m_grid->CurrentOrientation(), *direction)));
}

void MoveFeedback::Bump(glm::vec3 worldDirection) {
    ++m_bumps;
    m_bumpDirection = worldDirection;
    // Setting the age to zero also restarts a bump still running, now in the new direction.
    m_bumpAge = 0.0f;
    PlayGameEffect(AudioTag::Refused, transform(), 0.5f);
}

void MoveFeedback::Ripple(glm::vec2 screenPoint) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || !m_ripple) return;
    const engine::Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    // Whatever can be used there answers for itself.
    const int usable = engine::LayerMask::GetMask("Interactables") | engine::LayerMask::GetMask("Enemies");
    // This ray comes first and has no distance limit, so a usable thing anywhere along it
    // suppresses the ripple, even with a tile in front.
    if (engine::Physics::Raycast(ray, engine::Physics::Infinity, usable)) return;
    glm::vec3 at;
    if (auto tile = engine::Physics::Raycast(ray, engine::Physics::Infinity, engine::LayerMask::GetMask("Tiles"))) {
        at = tile->point;
    } else {
        // Over the void: on the level of the hero's feet.
        const float height = transform().position().y;
        // A ray almost level with the plane would make the division below blow up, so no ripple is
        // shown.
        if (std::abs(ray.direction.y) < 1e-4f) return;
        // Distance along the ray to the horizontal plane at the hero's height: from y 10 with a
        // direction y of -0.5 down to height 0, t is -10 / -0.5 = 20.
        const float t = (height - ray.origin.y) / ray.direction.y;
        // The plane lies behind the ray's start, so the tap does not point at it.
        if (t <= 0.0f) return;
        at = ray.origin + ray.direction * t;
    }
    ++m_ripples;
    // The small lift keeps the flat disc from coinciding with the face it lies on.
    m_ripple->transform().SetPosition(at + glm::vec3(0.0f, 0.02f, 0.0f));
    m_ripple->SetActive(true);
    m_rippleAge = 0.0f;
}

void MoveFeedback::Update() {
    // Unscaled time keeps both effects at their own pace when the game clock is sped up or slowed.
    const float dt = engine::Time::unscaledDeltaTime();
    const bool reduced = PresentationOptions::Current().ReducedMotion();
    if (m_bumpAge >= 0.0f && m_offset) {
        m_bumpAge += dt;
        // Once a step begins, the bump is cut short and the offset returned to zero, so the model
        // does not walk with a leftover shift.
        const bool stepping = m_input && !m_input->IsReadyForInput();
        if (m_bumpAge >= kBumpSeconds || stepping) {
            m_bumpAge = -1.0f;
            m_offset->transform().SetLocalPosition(glm::vec3(0.0f));
        } else {
            // Out and back: a nudge against the way that is shut (smaller with less motion).
            const float t = m_bumpAge / kBumpSeconds;
            // The sine rises from 0 to its peak halfway, at 0.11 s, and returns to 0. The peak is
            // 0.14 units, or 0.056 with reduced motion.
            const float reach = (reduced ? 0.4f : 1.0f) * kBumpDistance * std::sin(t * 3.14159265f);
            // Set in world space from the hero's position, because the bump direction is a world
            // direction and must not turn with him.
            m_offset->transform().SetPosition(transform().position() + m_bumpDirection * reach);
        }
    }
    if (m_rippleAge >= 0.0f && m_ripple) {
        m_rippleAge += dt;
        if (m_rippleAge >= kRippleSeconds) {
            m_rippleAge = -1.0f;
            m_ripple->SetActive(false);
        } else {
            const float t = m_rippleAge / kRippleSeconds;
            // Grows from 0.2 to 0.8 over its life; with reduced motion it stays at 0.5 and only
            // the fade below remains.
            const float size = reduced ? 0.5f : 0.2f + 0.6f * t;
            m_ripple->transform().SetLocalScale({size, 0.003f, size});
            auto* renderer = m_ripple->GetComponent<engine::MeshRenderer>();
            renderer->material().SetColor(glm::vec4(0.85f, 0.9f, 1.0f, 0.5f * (1.0f - t)));
        }
    }
}
