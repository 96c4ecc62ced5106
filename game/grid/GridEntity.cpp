#include "game/grid/GridEntity.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/grid/Tile.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

using D = InputDirections;
using O = EntityOrientation;

std::optional<Tile*> GridEntity::CastForTile(glm::vec3 origin, glm::vec3 direction, float length) {
    auto hit = engine::Physics::Raycast(origin, direction, length, tileLayerMask);
    if (!hit) return std::nullopt;
    if (!hit->collider || hit->collider->gameObject().IsBeingDestroyed()) return nullptr;
    return hit->collider->GetComponent<Tile>();
}

InputDirections GridEntity::ReverseDirection(InputDirections inputDirection) {
    return GridGeometry::Reverse(inputDirection, "inputDirection");
}

glm::vec3 GridEntity::GetRayDirection(InputDirections inputDirections) const {
    return glm::vec3(GridGeometry::RayStep(myOrientation, inputDirections));
}

bool GridEntity::WalkInDirection(InputDirections inputDirection) {
    if (!myCurrentTileInfo) return false;
    const D d = inputDirection;
    std::optional<Tile*> hit = CastForTile(myCurrentTileInfo->transform().position(), GetRayDirection(d), tileSize);
    if (hit) {
        // A hit that fails a check ends the attempt: no climbing is tried.
        Tile* next = *hit;
        if (!next) return false;
        if (!myCurrentTileInfo->IsDirectionValid(myOrientation, d)) return false;
        if (!next->IsDirectionValid(myOrientation, ReverseDirection(d))) return false;
        ArriveAt(*next);
        UpdatePlayerPosition();
        UpdateRotation(d);
        if (auto* movable = Movable()) movable->OnTranslate(Context(myOrientation, d));
        return true;
    }
    switch (myOrientation) {
        case O::SouthOfTile:
            if (d == D::North) return ClimbUp(d);
            if (d == D::South) return Dismount(d);
            return false;
        case O::EastOfTile:
            if (d == D::West) return ClimbUp(d);
            if (d == D::East) return Dismount(d);
            return false;
        case O::OnTile:
            if (d == D::North || d == D::West) return Mount(d);
            return ClimbDown(d);
    }
    throw engine::ArgumentOutOfRange("myOrientation");
}

bool GridEntity::Mount(InputDirections d) {
    if (!myCurrentTileInfo->IsDirectionValid(myOrientation, d)) return false;
    // From the centre of the empty cell ahead, look up for the tile to hold on to.
    glm::vec3 ahead = myCurrentTileInfo->transform().position() + GetRayDirection(d);
    std::optional<Tile*> hit = CastForTile(ahead, {0, 1, 0}, tileSize);
    if (!hit || !*hit) return false;
    Tile& wall = **hit;
    const O o = d == D::North ? O::SouthOfTile : O::EastOfTile;
    if (!wall.IsDirectionValid(o, ReverseDirection(d))) return false;
    myOrientation = o;
    ArriveAt(wall);
    UpdatePlayerPosition();
    UpdateRotation(d);
    if (auto* movable = Movable()) movable->OnMounting(Context(o, d));
    return true;
}

bool GridEntity::Dismount(InputDirections d) {
    if (!myCurrentTileInfo->IsDirectionValid(myOrientation, d)) return false;
    // Down from the cell beside the face; a fixed length of one world unit.
    glm::vec3 beside = myOrientation == O::SouthOfTile ? glm::vec3(0, 0, -1) : glm::vec3(1, 0, 0);
    std::optional<Tile*> hit = CastForTile(myCurrentTileInfo->transform().position() + beside, {0, -1, 0}, 1.0f);
    if (!hit || !*hit) return false;
    Tile& floor = **hit;
    if (!floor.IsDirectionValid(O::OnTile, ReverseDirection(d))) return false;
    myOrientation = O::OnTile;
    ArriveAt(floor);
    UpdatePlayerPosition();
    UpdateRotation(d);
    if (auto* movable = Movable()) movable->OnDismounting(Context(O::OnTile, d));
    return true;
}

bool GridEntity::ClimbUp(InputDirections d) {
    if (!myCurrentTileInfo->IsDirectionValid(O::OnTile, ReverseDirection(d))) return false;
    if (!myCurrentTileInfo->IsDirectionValid(GridGeometry::SideFor(d), d)) return false;
    myOrientation = O::OnTile;
    UpdatePlayerPosition();
    UpdateRotation(d);
    if (auto* movable = Movable()) movable->OnClimbUp(Context(O::OnTile, d));
    return true;
}

bool GridEntity::ClimbDown(InputDirections d) {
    if (!myCurrentTileInfo->IsDirectionValid(O::OnTile, d)) return false;
    const O side = GridGeometry::SideFor(d);
    if (!myCurrentTileInfo->IsDirectionValid(side, ReverseDirection(d))) return false;
    myOrientation = side;
    UpdatePlayerPosition();
    UpdateRotation(d);
    if (auto* movable = Movable()) movable->OnClimbDown(Context(side, d));
    return true;
}

void GridEntity::UpdatePlayerPosition() {
    transform().SetPosition(myCurrentTileInfo->transform().position() + GridGeometry::FaceOffset(myOrientation));
}

void GridEntity::UpdateRotation(InputDirections inputDirections) {
    float heading = GridGeometry::Heading(myOrientation, inputDirections);
    transform().SetRotation(glm::angleAxis(heading, glm::vec3(0, 1, 0)));
}

InputDirections GridEntity::GetForwardDirection() const {
    glm::quat tileRotation = myCurrentTileInfo ? myCurrentTileInfo->transform().rotation() : glm::quat(1, 0, 0, 0);
    glm::vec3 angles = engine::QuatToEuler(transform().rotation() * glm::inverse(tileRotation));
    for (int i = 0; i < 3; ++i) {
        if (angles[i] < -0.0057296f) angles[i] += 360.0f;
        else if (angles[i] > 359.99426f) angles[i] -= 360.0f;
    }
    // Halves go to the even neighbour, so 315 degrees (3.5 quarter turns) becomes 360.
    float a = std::nearbyint(glm::length(angles) / 90.0f) * 90.0f;
    if (a == 0.0f) return D::North;
    if (a == 90.0f) return D::East;
    if (a == 180.0f) return D::South;
    if (a == 270.0f) return D::West;
    throw engine::ArgumentOutOfRange("GetForwardDirection", fmt::format("Not expected direction value: {}", a));
}

void GridEntity::ArriveAt(Tile& t) {
    LeaveCurrentTile();
    myCurrentTile = &t.gameObject();
    myCurrentTileInfo = &t;
    t.AddObject(&gameObject());
    // A cracked tile will open into a hole: the entity must not go down with it.
    if (!t.IsCrackedTile()) transform().SetParent(&t.transform(), true);
}

void GridEntity::LeaveCurrentTile() {
    if (myCurrentTileInfo) myCurrentTileInfo->RemoveObject(&gameObject());
}

void GridEntity::Awake() {
    m_IMovable = GetComponentInChildren<IMovable>();
    auto hit = engine::Physics::Raycast(transform().position() + glm::vec3(0, 0.5f, 0), {0, -1, 0},
                                        engine::Physics::Infinity, engine::LayerMask::GetMask("Tiles"));
    if (!hit) {
        engine::Log::Error("Grid entity did not find anything to stand on at start");
        return;
    }
    Tile* tile = hit->collider->GetComponent<Tile>();
    if (!tile) {
        engine::Log::Error("Grid entity stood on something that wasn't a tile at the start");
        return;
    }
    myCurrentTile = &tile->gameObject();
    myCurrentTileInfo = tile;
    tile->AddObject(&gameObject());
    transform().SetParent(&tile->transform(), true);
}

void GridEntity::OnDisable() { LeaveCurrentTile(); }

void GridEntity::OnDestroy() { LeaveCurrentTile(); }
