#pragma once
// The player's choices about how the game looks and moves, beside the volumes: animation
// speed (1x, 1.5x, 2x), reduced motion (nothing flashes or shakes; a marked target shows a
// steady outline), warnings drawn with a shape of their own as well as a colour, and each kind
// of board warning on or off. Kept per engine, read from the preference store when first
// used and written back on every change.
//
// Only presentation reads these: the rules and the traces never depend on them. The animation
// speed is applied by the windowed game to its clock, so a headless run stays deterministic.
#include "engine/core/Engine.h"
#include "engine/core/Reflect.h"

#include <cstdint>
#include <string_view>
#include <utility>

// Sight: what an enemy watches (a demon's line, a soul's square). Lava: where lava lands.
// Lever: a lever in the fiend's reach and the tiles it moves.
enum class WarningKind : std::uint8_t { Sight, Lava, Lever };

template <>
struct engine::EnumNames<WarningKind> {
    static constexpr std::pair<WarningKind, std::string_view> values[] = {
        {WarningKind::Sight, "Sight"}, {WarningKind::Lava, "Lava"}, {WarningKind::Lever, "Lever"}};
};

class PresentationOptions : public engine::Service {
public:
    static constexpr float kSpeeds[] = {1.0f, 1.5f, 2.0f};

    explicit PresentationOptions(engine::Engine&);
    // The current engine's options.
    static PresentationOptions& Current();

    float AnimationSpeed() const { return m_animationSpeed; }
    // Takes the nearest of kSpeeds.
    void SetAnimationSpeed(float speed);
    // The next of kSpeeds, after 2x back to 1x.
    void CycleAnimationSpeed();

    bool ReducedMotion() const { return m_reducedMotion; }
    void SetReducedMotion(bool on);
    bool WarningShapes() const { return m_warningShapes; }
    void SetWarningShapes(bool on);
    bool ShowWarning(WarningKind kind) const;
    void SetShowWarning(WarningKind kind, bool on);

    // Changes with every change, so a drawn mark knows to rebuild itself.
    std::uint64_t Version() const { return m_version; }

private:
    void Changed();

    float m_animationSpeed = 1.0f;
    bool m_reducedMotion = false;
    bool m_warningShapes = true;
    bool m_show[3] = {true, true, true};
    std::uint64_t m_version = 1;
};
