#pragma once
// Puts a scene object (the hero, a demon) on a tile and moves it one grid step at a time:
// walking to a neighbour on the same face, mounting the side of a tile one up and ahead,
// climbing up onto or down from its own tile's top, and dismounting onto the tile below and
// beside. Where a step leads and whether both faces allow it is the grid's one step rule
// (GridGeometry::Step), which the entity asks with rays against the "Tiles" layer. The entity
// is placed and turned at once; its IMovable animates.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/board/Position.h"
#include "game/grid/DirectionNames.h"
#include "game/grid/GridGeometry.h"
#include "game/grid/IMovable.h"
#include "game/grid/InputDirections.h"

#include <glm/glm.hpp>

class Tile;

class GridEntity : public engine::Component, public IPositionPart {
public:
    static constexpr float tileSize = GridGeometry::tileSize;
    static constexpr int tileLayerMask = GridGeometry::tileLayerMask;

    // At most one step; true if the entity moved (lists, place, heading and orientation are
    // updated and the presentation has been told by then).
    bool WalkInDirection(InputDirections inputDirection);
    // The direction the entity faces relative to its tile.
    InputDirections GetForwardDirection() const;
    glm::vec3 GetRayDirection(InputDirections inputDirections) const;
    static InputDirections ReverseDirection(InputDirections inputDirection);

    // Leaves the tile it stands on for the one under its place now (what it does when created);
    // one error line and no tile when there is none.
    void StandOnTileBelow();

    Tile* CurrentTile() const { return myCurrentTileInfo.get(); }
    engine::GameObject* CurrentTileObject() const { return myCurrentTile.get(); }
    EntityOrientation CurrentOrientation() const { return myOrientation; }

    template <class F>
    void Fields(F& f) {
        f("myOrientation", myOrientation);
    }

    // Its tile's cell, its face and its heading in quarter turns; it finds the tile again once
    // every platform stands where it stood.
    void CapturePart(PositionWriter& out) const override;
    bool RestorePart(PositionReader& in) override;
    void FinishRestore() override;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void UpdatePlayerPosition();
    void UpdateRotation(InputDirections inputDirections);

    // Leaves the current tile's list and stands on t (parented to it unless it is cracked).
    void ArriveAt(Tile& t);
    void LeaveCurrentTile();
    IMovable::MovingContext Context(EntityOrientation o, InputDirections d) { return {o, d, this}; }
    IMovable* Movable() const { return m_IMovable.get(); }

    engine::Ref<IMovable> m_IMovable;
    engine::Ref<engine::GameObject> myCurrentTile;
    engine::Ref<Tile> myCurrentTileInfo;
    EntityOrientation myOrientation = EntityOrientation::OnTile;
    struct Restored {
        bool onTile = false;
        glm::vec3 cell{0.0f};
        EntityOrientation face = EntityOrientation::OnTile;
        std::int32_t quarters = 0;
    } m_restored;
};
