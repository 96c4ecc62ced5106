#pragma once
// A volume that kills at once what enters it: the hero, enemies, or both, as authored. The
// hero dies where he stands (with the authored sound when asked); an enemy's object is
// destroyed outright, without its own death (its disable handling closes an open turn).
// Shooting lava carries one and sets its sound.
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "game/audio/AudioTag.h"

class DeathTrigger : public engine::Component {
public:
    enum class KillTarget : std::int32_t { Player = 0, Enemies = 1, All = 2 };

    KillTarget killTarget() const { return m_killTarget; }
    bool playSFX() const { return m_playSFX; }
    AudioTag killSFX() const { return m_killSFX; }
    void SetPlaySFX(bool play) { m_playSFX = play; }
    void SetKillSFX(AudioTag tag) { m_killSFX = tag; }

    template <class F>
    void Fields(F& f) {
        f("m_killTarget", m_killTarget);
        f("m_playSFX", m_playSFX);
        f("m_killSFX", m_killSFX);
    }

protected:
    void OnTriggerEnter(engine::Collider& other) override;

private:
    KillTarget m_killTarget = KillTarget::Enemies;
    bool m_playSFX = false;
    AudioTag m_killSFX = AudioTag::PlayerDeath;
};

template <>
struct engine::EnumNames<DeathTrigger::KillTarget> {
    static constexpr std::pair<DeathTrigger::KillTarget, std::string_view> values[] = {
        {DeathTrigger::KillTarget::Player, "Player"},
        {DeathTrigger::KillTarget::Enemies, "Enemies"},
        {DeathTrigger::KillTarget::All, "All"},
    };
};
