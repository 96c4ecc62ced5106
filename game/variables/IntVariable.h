#pragma once
#include "game/variables/VariableBase.h"

#include <cstdint>
#include <string_view>

// A shared 32-bit integer (asset menu "Variable/Int").
class IntVariable final : public VariableBase<std::int32_t> {
public:
    static constexpr std::string_view MenuName = "Variable/Int";
    static constexpr std::string_view DefaultName = "IntVariable";
};
