#pragma once
// What a state plays: tracks that move child transforms and events that call methods, both
// on the state's normalised time (0 = start, 1 = end of one playing).
//
// A track names its target by path below the animated object ("" = the object itself,
// "Armature" or "Body/Armature") and animates one local property through keyframes. With
// fromCurrent the value at time 0 is whatever the target holds when the state is entered, so
// a track with one key {time 1, value [0,0,0]} eases a child from an offset set by code back
// to rest. Rotation keys are Euler degrees (z, then x, then y); rotations are slerped.
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale };
// The easing applied within each segment between two keys.
enum class CurveInterpolation { Linear, EaseIn, EaseOut, EaseInOut, Constant };

template <>
struct EnumNames<AnimatedProperty> {
    static constexpr std::pair<AnimatedProperty, std::string_view> values[] = {
        {AnimatedProperty::LocalPosition, "localPosition"},
        {AnimatedProperty::LocalRotation, "localRotation"},
        {AnimatedProperty::LocalScale, "localScale"},
    };
};

template <>
struct EnumNames<CurveInterpolation> {
    static constexpr std::pair<CurveInterpolation, std::string_view> values[] = {
        {CurveInterpolation::Linear, "linear"},       {CurveInterpolation::EaseIn, "easeIn"},
        {CurveInterpolation::EaseOut, "easeOut"},     {CurveInterpolation::EaseInOut, "easeInOut"},
        {CurveInterpolation::Constant, "constant"},
    };
};

struct Keyframe {
    float time = 0;            // normalised
    glm::vec3 value{0.0f};
    template <class F> void Fields(F& f) {
        f("time", time);
        f("value", value);
    }
};

struct TransformTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    bool fromCurrent = false;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    std::vector<Keyframe> keys;
    template <class F> void Fields(F& f) {
        f("path", path);
        f("property", property);
        f("fromCurrent", fromCurrent);
        f("interpolation", interpolation);
        f("keys", keys);
    }
};

// An authored event, and what a receiver taking a parameter gets.
struct AnimationEvent {
    float time = 0;            // normalised, 0..1
    std::string functionName;
    float floatParameter = 0;
    int intParameter = 0;
    std::string stringParameter;
    template <class F> void Fields(F& f) {
        f("time", time);
        f("functionName", functionName);
        f("floatParameter", floatParameter);
        f("intParameter", intParameter);
        f("stringParameter", stringParameter);
    }
};

struct AnimationClip {
    std::string name;
    std::vector<TransformTrack> tracks;
    std::vector<AnimationEvent> events;
    template <class F> void Fields(F& f) {
        f("name", name);
        f("tracks", tracks);
        f("events", events);
    }
};

// Throws std::invalid_argument naming the track or event at fault: keys out of order or
// outside 0..1, a track with no keys, an event outside 0..1 or without a function name.
void ValidateClip(const AnimationClip& clip);

// The values of keyed tracks worked out once per time for every playback that plays the same
// keys: animators that stand in one state in step (a level's idle demons, in step since it
// loaded) pose from one evaluation each frame. One per engine (its animation system); a track
// bound with fromCurrent starts from its own target's value and is never shared.
class SharedTrackValues {
public:
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    // The index of the keys equal to these, added when new.
    std::uint32_t Intern(AnimatedProperty property, CurveInterpolation interpolation, const std::vector<float>& times,
                         const std::vector<glm::vec3>& values);

private:
    friend class ClipPlayback;
    struct Keys {
        AnimatedProperty property;
        CurveInterpolation interpolation;
        std::vector<float> times;
        std::vector<glm::vec3> values;
    };
    struct Value {
        float t = std::numeric_limits<float>::quiet_NaN();   // the time it was worked out for (NaN: never)
        glm::vec3 vector{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    std::vector<Keys> m_keys;
    std::vector<Value> m_values;                              // per interned keys
    std::unordered_multimap<std::size_t, std::uint32_t> m_byHash;
};

// One clip bound to the transforms of one animated object while a state plays it.
class ClipPlayback {
public:
    // Finds each track's target below root and takes the fromCurrent start values. Tracks
    // whose target is missing are skipped; their paths are returned so the caller can report them.
    // With shared, tracks of fixed keys are posed from values other playbacks may have worked
    // out for the same time already (shared must outlive the binding).
    std::vector<std::string> Bind(const AnimationClip& clip, Transform& root, SharedTrackValues* shared = nullptr);
    // Poses every bound target at normalised clip time t (0..1).
    void Sample(float t) const;
    void Clear() {
        m_tracks.clear();
        m_shared = nullptr;
    }

private:
    // What a slerp between two fixed keys works out before it reaches the time, worked out
    // once when the clip is bound: every frame then poses exactly what glm::slerp returns.
    struct Arc {
        glm::quat to{1.0f, 0.0f, 0.0f, 0.0f};   // the second key, negated for the short way round
        bool linear = true;                     // the keys are so close that they are mixed
        float angle = 0.0f;
        float sinAngle = 0.0f;
        static Arc Between(const glm::quat& x, const glm::quat& y);
        glm::quat At(const glm::quat& x, float a) const;
    };
    struct Bound {
        Ref<Transform> target;
        AnimatedProperty property;
        CurveInterpolation interpolation;
        std::vector<float> times;          // the keys, with the fromCurrent start value at 0
        std::vector<glm::vec3> values;
        std::vector<glm::quat> rotations;  // the values as rotations (rotation tracks only)
        std::vector<Arc> arcs;             // per segment of a rotation track
        bool still = false;                // a rotation every key holds, which any time poses exactly
        std::uint32_t shared = SharedTrackValues::kNone;   // its keys in m_shared
    };
    std::vector<Bound> m_tracks;
    SharedTrackValues* m_shared = nullptr;
};

}  // namespace engine
