/*
 * Fills the context handed to the movement callbacks; the leading :: picks the types, since the
 * members share their names.
 */
#include "game/grid/IMovable.h"

#include "game/grid/GridEntity.h"

IMovable::MovingContext::MovingContext(::EntityOrientation entityOrientation, ::InputDirections moveDirection,
                                       ::GridEntity* gridEntity)
    : EntityOrientation(entityOrientation), MoveDirection(moveDirection), GridEntity(gridEntity) {}
