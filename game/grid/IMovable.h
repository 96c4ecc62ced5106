#pragma once
// A presentation of grid steps: told synchronously, after the step's state changes, which
// kind of step its entity just made. The hero's animation and the demon implement it.
#include "engine/core/Object.h"
#include "game/grid/InputDirections.h"

class GridEntity;

class IMovable {
public:
    struct MovingContext {
        MovingContext(::EntityOrientation entityOrientation, ::InputDirections moveDirection,
                      ::GridEntity* gridEntity);

        ::EntityOrientation EntityOrientation;   // after the step
        ::InputDirections MoveDirection;         // as asked for
        engine::Ref<::GridEntity> GridEntity;
    };

    virtual ~IMovable() = default;
    virtual void OnTranslate(MovingContext aMovingContext) = 0;
    virtual void OnMounting(MovingContext aMovingContext) = 0;
    virtual void OnDismounting(MovingContext aMovingContext) = 0;
    virtual void OnClimbUp(MovingContext aMovingContext) = 0;
    virtual void OnClimbDown(MovingContext aMovingContext) = 0;
};
