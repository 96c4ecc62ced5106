/*
 * Looks a tag's name up in the EnumNames table, falling back to its number.
 */
#include "game/audio/AudioTag.h"

#include <fmt/format.h>

std::string AudioTagName(AudioTag tag) {
    for (const auto& [value, name] : engine::EnumNames<AudioTag>::values)
        if (value == tag) return std::string(name);
    return fmt::format("AudioTag({})", static_cast<std::int32_t>(tag));
}
