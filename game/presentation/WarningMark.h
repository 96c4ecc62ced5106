#pragma once
// One warning drawn flat on a tile face: a translucent square in the warning's colour with a
// bright rim, and, when the player wants warnings told apart by shape, the kind's own symbol
// (a chevron along a sight line, a bullseye where lava lands, a diamond for a lever's reach).
// Its object's local +y is the face's normal and +z the symbol's forward. Hidden while its
// kind of warning is switched off in the player's options; rebuilt only when those change.
//
// Not here: where marks go (the warnings that own them place them).
#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"
#include "game/presentation/PresentationOptions.h"

#include <cstdint>
#include <vector>

class WarningMark : public engine::Component {
public:
    // The parts of a mark of that kind, strength 0..1 scaling how much it stands out.
    static std::vector<engine::MeshPart> Parts(WarningKind kind, bool shapes, float strength);
    static glm::vec4 Color(WarningKind kind);

    WarningKind Kind() const { return m_kind; }
    void SetKind(WarningKind kind);
    float Strength() const { return m_strength; }
    void SetStrength(float strength);
    // Whether its owner wants it drawn now (the options may still hide it).
    void SetWanted(bool wanted);
    bool Drawn() const;

    template <class F>
    void Fields(F& f) {
        f("m_kind", m_kind);
        f("m_strength", m_strength);
    }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Refresh(bool force);

    WarningKind m_kind = WarningKind::Sight;
    float m_strength = 0.6f;
    bool m_wanted = true;
    bool m_refreshed = false;   // Refresh has run since the renderer was found
    engine::MeshRenderer* m_renderer = nullptr;
    std::uint64_t m_seenVersion = 0;
    float m_builtStrength = -1.0f;
};
