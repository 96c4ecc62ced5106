/*
 * Loads every choice from the preference store in the constructor and afterwards answers from its
 * own fields. Each setter updates the field, writes its key and ends in Changed, which saves the
 * store and raises the version that drawn marks compare against. Speeds pass through NearestSpeed
 * both on loading and on setting, so the field holds one of kSpeeds.
 */
#include "game/presentation/PresentationOptions.h"

#include "engine/core/Errors.h"
#include "engine/prefs/PreferenceStore.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr const char* kSpeedKey = "AnimationSpeed";
constexpr const char* kReducedMotionKey = "ReducedMotion";
constexpr const char* kShapesKey = "WarningShapes";
// Indexed by the value of WarningKind, as is m_show, so the order must match the enum and a new
// kind needs an entry in both.
constexpr const char* kShowKeys[] = {"SightWarnings", "LavaWarnings", "LeverWarnings"};

std::size_t Index(WarningKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    // Stops a value outside the enum before it can index past the arrays.
    if (i >= std::size(kShowKeys)) throw engine::ArgumentOutOfRange("kind");
    return i;
}

// The strict comparison lets the earlier, slower speed win a tie: 1.25 becomes 1, and 1.75 becomes
// 1.5.
float NearestSpeed(float speed) {
    float best = PresentationOptions::kSpeeds[0];
    for (float s : PresentationOptions::kSpeeds)
        if (std::abs(s - speed) < std::abs(best - speed)) best = s;
    return best;
}

}  // namespace

PresentationOptions::PresentationOptions(engine::Engine&) {
    const engine::PreferenceStore& store = engine::PreferenceStore::Current();
    const float speed = store.GetFloat(kSpeedKey, 1.0f);
    // A stored speed that is infinite or not a number falls back to 1.
    m_animationSpeed = std::isfinite(speed) ? NearestSpeed(speed) : 1.0f;
    m_reducedMotion = store.GetInt(kReducedMotionKey, 0) != 0;
    m_warningShapes = store.GetInt(kShapesKey, 1) != 0;
    // A key that was never written reads as 1, so warnings start switched on.
    for (std::size_t i = 0; i < std::size(kShowKeys); ++i) m_show[i] = store.GetInt(kShowKeys[i], 1) != 0;
}

PresentationOptions& PresentationOptions::Current() { return engine::Engine::Current().GetService<PresentationOptions>(); }

void PresentationOptions::SetAnimationSpeed(float speed) {
    m_animationSpeed = NearestSpeed(speed);
    engine::PreferenceStore::Current().SetFloat(kSpeedKey, m_animationSpeed);
    Changed();
}

void PresentationOptions::CycleAnimationSpeed() {
    std::size_t i = 0;
    while (i < std::size(kSpeeds) && kSpeeds[i] != m_animationSpeed) ++i;
    // The exact search works because the field holds a value taken from kSpeeds. From 2 at index
    // 2, (2 + 1) % 3 gives index 0, which is 1.
    SetAnimationSpeed(kSpeeds[(i + 1) % std::size(kSpeeds)]);
}

void PresentationOptions::SetReducedMotion(bool on) {
    m_reducedMotion = on;
    engine::PreferenceStore::Current().SetInt(kReducedMotionKey, on ? 1 : 0);
    Changed();
}

void PresentationOptions::SetWarningShapes(bool on) {
    m_warningShapes = on;
    engine::PreferenceStore::Current().SetInt(kShapesKey, on ? 1 : 0);
    Changed();
}

bool PresentationOptions::ShowWarning(WarningKind kind) const { return m_show[Index(kind)]; }

void PresentationOptions::SetShowWarning(WarningKind kind, bool on) {
    // Checked first, so a bad kind throws before a field or the store is touched.
    const std::size_t i = Index(kind);
    m_show[i] = on;
    engine::PreferenceStore::Current().SetInt(kShowKeys[i], on ? 1 : 0);
    Changed();
}

void PresentationOptions::Changed() {
    engine::PreferenceStore::Current().Save();
    // Raised on every setter call, even when the new value equals the old one.
    ++m_version;
}
