#pragma once
// A mixer: a tree of groups, each with a volume in decibels, some of them exposed under a
// parameter name ("MasterVolume"...). A source routed to a group is heard at the product of
// the linear gains of the group and all its ancestors.
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;

class AudioMixerGroup final : public Object {
public:
    const std::string& name() const { return m_name; }
    std::string ToString() const override { return m_name; }
    AudioMixerGroup* parent() const { return m_parent; }
    AudioMixer& audioMixer() const { return *m_mixer; }
    float volumeDecibels() const { return m_volumeDb; }
    const std::string& exposedVolume() const { return m_exposed; }

private:
    friend class AudioMixer;
    AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent, std::string exposed)
        : m_mixer(&mixer), m_name(std::move(name)), m_parent(parent), m_exposed(std::move(exposed)) {}

    AudioMixer* m_mixer;
    std::string m_name;
    AudioMixerGroup* m_parent;
    std::string m_exposed;
    float m_volumeDb = 0.0f;
};

class AudioMixer final : public Object {
public:
    static constexpr float kMinDecibels = -80.0f;
    static constexpr float kMaxDecibels = 20.0f;

    explicit AudioMixer(std::string name = "AudioMixer") : m_name(std::move(name)) {}
    // Master, with Music and Effects below it; volumes exposed as "MasterVolume",
    // "MusicVolume" and "SFXVolume".
    static std::shared_ptr<AudioMixer> CreateDefault();
    void AddDefaultGroups();

    const std::string& name() const { return m_name; }
    std::string ToString() const override { return m_name; }

    // parent must belong to this mixer (nullptr makes a root group). An empty exposed name
    // leaves the group's volume unreachable by SetFloat.
    AudioMixerGroup& AddGroup(std::string name, AudioMixerGroup* parent = nullptr, std::string exposedVolume = {});
    AudioMixerGroup* FindGroup(std::string_view name) const;
    void SetGroupVolume(AudioMixerGroup& group, float decibels);
    const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return m_groups; }

    // False when no group exposes the parameter or the value is not a number; levels are
    // kept within [-80, 20] dB, so a silenced group (-inf from log10(0)) lands on -80.
    bool SetFloat(std::string_view parameter, float decibels);
    bool GetFloat(std::string_view parameter, float& decibels) const;

    // Linear gain heard through the group: the product of 10^(dB/20) up its parent chain.
    static float Gain(const AudioMixerGroup* group);

private:
    AudioMixerGroup* FindExposed(std::string_view parameter) const;

    std::string m_name;
    std::vector<std::unique_ptr<AudioMixerGroup>> m_groups;
};

float DecibelsToLinear(float decibels);

}  // namespace engine
