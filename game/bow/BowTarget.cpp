/*
 * Pulses the colour and glow of a target the hero may shoot, and passes a tap on it to the board
 * as a request for a shot. SetCanShoot sets the mark and starts a single routine, which reads the
 * mark again after each half-second wait and ends itself once the mark is gone. Capture and
 * restore carry over the time left in that wait.
 */
#include "game/bow/BowTarget.h"

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "game/board/Board.h"
#include "game/presentation/PresentationOptions.h"

#include <glm/glm.hpp>

#include <cmath>

using engine::Material;

engine::MeshRenderer* BowTarget::Model() const { return GetComponentInChildren<engine::MeshRenderer>(); }

void BowTarget::Start() {
    engine::GameObject* player = engine::FindWithTag("Player");
    if (!player) engine::Log::Error("Did not find a player");
    if (engine::MeshRenderer* model = Model()) model->material().DisableKeyword(Material::kEmissionKeyword);
}

// Without this reset, SetCanShoot would return early once the target is enabled again, and no new
// flash would start.
void BowTarget::OnDisable() { m_flashing = false; }   // its routine stops with it

void BowTarget::SetCanShoot(bool aCanShoot) {
    canShoot = aCanShoot;
    // While a loop runs, the new mark is only stored; the loop reads it at its next wake-up.
    if (!aCanShoot || m_flashing || !isActiveAndEnabled()) return;
    m_flashing = true;
    StartCoroutine(FlashingTarget());
}

bool BowTarget::OnClick() {
    if (!canShoot) return false;
    // The mark stands for both arrows and reach; neither is looked at again.
    Board::Current().ShotAsked.Raise(this);
    return true;
}

namespace {
double Now() { return engine::Engine::Current().time().time; }
}  // namespace

engine::Routine BowTarget::FlashingTarget(double resumeAt) {
    if (resumeAt < 0.0) {
        engine::Log::Info("Target aquired");
    } else {
        // Put back with a position: the wait it was in ends when it ended after the capture.
        co_await engine::WaitUntil{[resumeAt] { return Now() >= resumeAt; }};
        if (!(PresentationOptions::Current().ReducedMotion() && canShoot)) ShowRegular();
    }
    while (canShoot) {
        // With reduced motion the mark holds still: a steady tint (and TargetOutline's ring).
        const bool steady = PresentationOptions::Current().ReducedMotion();
        if (engine::MeshRenderer* model = Model()) {
            const float x = static_cast<float>(engine::Time::time()) * targetFlashSpeed;
            // With the speed at 0.5, p is 0.5 at 1 s and 1 at 2 s, when the main colour is back to
            // regular and the glow is strongest.
            const float p = steady ? 0.35f : 1.0f - std::abs(std::fmod(x, 2.0f) - 1.0f);   // ping-pong in [0, 1]
            Material& material = model->material();
            material.SetColor(glm::mix(m_TargetFlashColor, m_RegularColor, p));
            material.EnableKeyword(Material::kEmissionKeyword);
            material.SetColor(Material::kEmissionColor, m_TargetFlashColor * p);
        }
        m_wakeAt = Now() + 0.5f;   // as the routine reckons it
        co_await engine::Seconds{0.5f};
        if (steady && canShoot) continue;
        ShowRegular();
    }
    ShowRegular();
    m_flashing = false;
}

void BowTarget::ShowRegular() {
    if (engine::MeshRenderer* model = Model()) {
        Material& material = model->material();
        material.SetColor(m_RegularColor);
        material.DisableKeyword(Material::kEmissionKeyword);
    }
}

void BowTarget::CapturePart(PositionWriter& out) const {
    // Time left rather than a clock reading, so restore can add it to its own clock: a wake-up at
    // 10.5 captured at 10.2 stores about 0.3. The value -1 means no loop was running.
    out.Aside().Double(m_flashing ? m_wakeAt - Now() : -1.0);
}

bool BowTarget::RestorePart(PositionReader& in) {
    const double wake = in.Aside().Double();
    StopAllCoroutines();
    canShoot = false;
    const bool wasFlashing = m_flashing;
    m_flashing = wake >= 0.0 && isActiveAndEnabled();
    if (m_flashing) StartCoroutine(FlashingTarget(Now() + wake));
    else if (wasFlashing) ShowRegular();
    return true;
}
