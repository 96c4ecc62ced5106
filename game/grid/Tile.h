#pragma once
// One cube cell of a level: which of its faces can be stood on and in which directions each
// face is open, the objects standing on it, and the starting / ending / cracked flags. The
// ending tile announces the end of the level once the hero stands on it after a move; a dark
// one (m_needsLantern) only once he carries the soul lantern, and tells him so until he does.
// Tiles never look for neighbours; grid entities find them with rays.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/board/Position.h"
#include "game/grid/DirectionNames.h"
#include "game/grid/GridGeometry.h"
#include "game/grid/InputDirections.h"
#include "game/grid/LevelGrid.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class MeshRenderer;
}
namespace Quenvale::Events {
class PlayerMovedEvent;
}

class Tile : public engine::Component, public IPositionPart {
public:
    static constexpr float tileSize = GridGeometry::tileSize;
    static constexpr int tileLayerMask = GridGeometry::tileLayerMask;

    bool IsStartingTile() const { return m_isStartingTile; }
    bool IsEndingTile() const { return m_isEndingTile; }
    bool NeedsLantern() const { return m_needsLantern; }
    bool IsCrackedTile() const { return m_IsCrackedTile; }
    // An ending tile that has announced the end of the level.
    bool HasEndedLevel() const { return m_hasSentEndOfLevelEvent; }

    // The face for the orientation is enabled and lists the direction; false for an
    // orientation out of range.
    bool IsDirectionValid(EntityOrientation orientation, InputDirections direction) const;

    void AddObject(engine::GameObject* obj);      // no duplicate check
    void RemoveObject(engine::GameObject* obj);   // the first occurrence, if any
    // The live list, in order of arrival.
    const std::vector<engine::Ref<engine::GameObject>>& GetObjectsOnTile() const;

    void OnPlayerMoved(Quenvale::Events::PlayerMovedEvent anEvent);
    void CheckForPlayer();
    // The hero standing on this tile, if he is; none otherwise.
    engine::GameObject* HeroOnTile() const;
    // Whether the hero on this ending tile may end the level here (a dark one needs the lantern).
    bool LitFor(const engine::GameObject& hero) const;

    // Only an ending tile keeps anything: whether it has ended the level, and (aside) when the
    // checks that moves have set off come due: a check set off by one move may find the hero
    // already on the tile in the middle of his next. It is busy while the hero stands on it and
    // it has yet to say so.
    bool TakesPart() const override { return m_isEndingTile; }
    const char* BusyReason() const override;
    void CapturePart(PositionWriter& out) const override;
    bool RestorePart(PositionReader& in) override;

    // Every mesh renderer on the tile's object and below it, inactive ones included, as
    // collected when the tile was created. (This engine's renderers hold their own mesh, so
    // there is no separate list of mesh filters.)
    std::vector<engine::Ref<engine::MeshRenderer>> MeshRenderers() const;

    // What a plain tile of a level source is made of, set at once (no lists made on the way).
    void SetFlags(bool isStartingTile, bool isEndingTile, bool isCrackedTile);
    void SetFaces(const TileFaces& faces);

    // A face's directions are kept as a set, one bit each: a level holds thousands of tiles,
    // and three lists each would cost every tile three allocations. The field reads and
    // writes them as a list, in the grid's order of directions.
    template <class F>
    void Fields(F& f) {
        f("m_isStartingTile", m_isStartingTile);
        f("m_isEndingTile", m_isEndingTile);
        f("m_topEnabled", m_topEnabled);
        DirectionsField(f, "m_topDirections", m_topDirections);
        f("m_rightEnabled", m_rightEnabled);
        DirectionsField(f, "m_rightDirections", m_rightDirections);
        f("m_backEnabled", m_backEnabled);
        DirectionsField(f, "m_backDirections", m_backDirections);
        f("m_IsCrackedTile", m_IsCrackedTile);
        f("m_needsLantern", m_needsLantern);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    using DirectionSet = std::uint8_t;   // bit (1 << direction) for each direction listed
    static std::vector<InputDirections> ListOf(DirectionSet set);
    static DirectionSet SetOf(const std::vector<InputDirections>& list);
    template <class F>
    static void DirectionsField(F& f, const char* name, DirectionSet& set) {
        std::vector<InputDirections> list = ListOf(set);
        f(name, list);
        set = SetOf(list);
    }

    bool m_isStartingTile = false;
    bool m_isEndingTile = false;
    bool m_topEnabled = true;
    bool m_rightEnabled = true;
    bool m_backEnabled = true;
    bool m_IsCrackedTile = false;
    bool m_needsLantern = false;
    bool m_hasSentEndOfLevelEvent = false;
    // A look for the hero a tenth of a second after each move, until it comes due.
    struct PendingCheck {
        double due;   // scaled time
        engine::RoutineHandle routine;
    };
    engine::Routine CheckAt(double due);
    void CheckComesDue();
    bool m_listening = false;   // subscribed to PlayerMovedEvent (or asked to be)
    bool m_ownRenderer = false;   // the only renderer collected is the tile's own
    DirectionSet m_topDirections = 0;
    DirectionSet m_rightDirections = 0;
    DirectionSet m_backDirections = 0;
    // What most of a level's tiles never have (nothing stands on them, they end nothing, they
    // have one renderer of their own) lives aside, made the first time it is needed: a level
    // holds thousands of tiles.
    struct Aside {
        std::vector<engine::Ref<engine::GameObject>> objectsOnTile;
        std::vector<PendingCheck> pendingChecks;
        std::vector<engine::Ref<engine::MeshRenderer>> meshRenderers;   // when not just the own one
    };
    Aside& aside();
    std::unique_ptr<Aside> m_aside;
};
