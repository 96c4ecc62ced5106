/*
 * Names the float case of VariableReference and inherits its constructors.
 */
#pragma once
#include "game/variables/FloatVariable.h"
#include "game/variables/VariableBase.h"

class FloatReference : public VariableReference<float, FloatVariable> {
public:
    using VariableReference::VariableReference;
};
