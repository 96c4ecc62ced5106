/*
 * Keeps a tree of volume groups and turns their decibels into linear gain. AddGroup refuses
 * duplicate names and parents from another mixer, so lookups have one answer and a parent chain
 * stays inside its mixer. SetFloat and GetFloat reach a group by its exposed parameter, while Gain
 * walks from a group up to its root.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

float DecibelsToLinear(float decibels) { return std::pow(10.0f, decibels / 20.0f); }

std::shared_ptr<AudioMixer> AudioMixer::CreateDefault() {
    auto mixer = std::make_shared<AudioMixer>("AudioMixer");
    mixer->AddDefaultGroups();
    return mixer;
}

void AudioMixer::AddDefaultGroups() {
    auto& master = AddGroup("Master", nullptr, "MasterVolume");
    AddGroup("Music", &master, "MusicVolume");
    AddGroup("Effects", &master, "SFXVolume");
}

AudioMixerGroup& AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent, std::string exposedVolume) {
    if (parent && &parent->audioMixer() != this)
        throw std::invalid_argument("mixer group '" + name + "': parent belongs to another mixer");
    if (FindGroup(name)) throw std::invalid_argument("mixer group '" + name + "' already exists");
    if (!exposedVolume.empty() && FindExposed(exposedVolume))
        throw std::invalid_argument("mixer parameter '" + exposedVolume + "' is already exposed");
    // Groups are held by pointer, so returned references and the children's parent pointers stay
    // valid when the vector grows.
    m_groups.push_back(std::unique_ptr<AudioMixerGroup>(
        new AudioMixerGroup(*this, std::move(name), parent, std::move(exposedVolume))));
    return *m_groups.back();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (auto& g : m_groups)
        if (g->m_name == name) return g.get();
    return nullptr;
}

AudioMixerGroup* AudioMixer::FindExposed(std::string_view parameter) const {
    for (auto& g : m_groups)
        if (!g->m_exposed.empty() && g->m_exposed == parameter) return g.get();
    return nullptr;
}

void AudioMixer::SetGroupVolume(AudioMixerGroup& group, float decibels) {
    // NaN would pass through std::clamp, so it is dropped here and the old level stays.
    if (!std::isnan(decibels)) group.m_volumeDb = std::clamp(decibels, kMinDecibels, kMaxDecibels);
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    auto* group = FindExposed(parameter);
    if (!group || std::isnan(decibels)) return false;
    SetGroupVolume(*group, decibels);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    auto* group = FindExposed(parameter);
    if (!group) return false;
    decibels = group->m_volumeDb;
    return true;
}

float AudioMixer::Gain(const AudioMixerGroup* group) {
    float gain = 1.0f;
    // A group at -20 dB under a parent at -20 dB gives 0.1 * 0.1 = 0.01. A null group skips the
    // loop and gives 1.
    for (; group; group = group->parent()) gain *= DecibelsToLinear(group->volumeDecibels());
    return gain;
}

}  // namespace engine
