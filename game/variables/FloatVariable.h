#pragma once
#include "game/variables/VariableBase.h"

#include <string_view>

// A shared 32-bit float (asset menu "Variable/Float").
class FloatVariable final : public VariableBase<float> {
public:
    static constexpr std::string_view MenuName = "Variable/Float";
    static constexpr std::string_view DefaultName = "FloatVariable";
};
