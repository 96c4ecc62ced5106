/*
 * Defines the tags that link a request for a sound to the asset holding its clips, together with
 * the table that gives each tag its text. The enum and the table are separate lists that must be
 * kept in step by hand.
 */
#pragma once
// Every sound effect the game asks for, by name. Content files name the tags as text.
#include "engine/core/Reflect.h"

#include <cstdint>
#include <string_view>

// The underlying type is fixed, so a number without an enumerator, such as 99, is still a valid
// value that can be compared and printed. The numbers are written out so that inserting a tag does
// not shift the others.
enum class AudioTag : std::int32_t {
    PlayerDeath = 0,
    PlayerFall = 1,
    DemonDeath = 2,
    SoulDeath = 3,
    BowShoot = 4,
    ArrowHit = 5,
    LanternHit = 6,
    SummonFiend = 7,
    SoulAttack = 8,
    DemonAttack = 9,
    PlatformMove = 10,
    LeverPull = 11,
    Lava = 12,
    CompleteLevel = 13,
    DialogueHero = 14,
    DialogueCompanion = 15,
    DialogueLover = 16,
    ButtonPress = 17,
    DemonAwake = 18,
    CrackHalf = 19,
    CrackFull = 20,
    FootSteps = 21,
    Checkpoint = 22,
    Pickup = 23,
    Refused = 24,   // a swipe the hero cannot walk
};

// The engine's name table specialised for this enum; AudioTagName walks it from the top. A tag
// added to the enum but not here still compiles, but prints as a number, as in "AudioTag(25)".
template <>
struct engine::EnumNames<AudioTag> {
    static constexpr std::pair<AudioTag, std::string_view> values[] = {
        {AudioTag::PlayerDeath, "PlayerDeath"},
        {AudioTag::PlayerFall, "PlayerFall"},
        {AudioTag::DemonDeath, "DemonDeath"},
        {AudioTag::SoulDeath, "SoulDeath"},
        {AudioTag::BowShoot, "BowShoot"},
        {AudioTag::ArrowHit, "ArrowHit"},
        {AudioTag::LanternHit, "LanternHit"},
        {AudioTag::SummonFiend, "SummonFiend"},
        {AudioTag::SoulAttack, "SoulAttack"},
        {AudioTag::DemonAttack, "DemonAttack"},
        {AudioTag::PlatformMove, "PlatformMove"},
        {AudioTag::LeverPull, "LeverPull"},
        {AudioTag::Lava, "Lava"},
        {AudioTag::CompleteLevel, "CompleteLevel"},
        {AudioTag::DialogueHero, "DialogueHero"},
        {AudioTag::DialogueCompanion, "DialogueCompanion"},
        {AudioTag::DialogueLover, "DialogueLover"},
        {AudioTag::ButtonPress, "ButtonPress"},
        {AudioTag::DemonAwake, "DemonAwake"},
        {AudioTag::CrackHalf, "CrackHalf"},
        {AudioTag::CrackFull, "CrackFull"},
        {AudioTag::FootSteps, "FootSteps"},
        {AudioTag::Checkpoint, "Checkpoint"},
        {AudioTag::Pickup, "Pickup"},
        {AudioTag::Refused, "Refused"},
    };
};

// "FootSteps"; "AudioTag(99)" for a value without a name.
std::string AudioTagName(AudioTag tag);
