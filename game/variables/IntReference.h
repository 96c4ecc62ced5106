/*
 * Names the 32-bit integer case of VariableReference and inherits its constructors.
 */
#pragma once
#include "game/variables/IntVariable.h"
#include "game/variables/VariableBase.h"

class IntReference : public VariableReference<std::int32_t, IntVariable> {
public:
    using VariableReference::VariableReference;
};
